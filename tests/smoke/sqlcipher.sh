# Reading and writing a test notebook through the sqlcipher shell; the key
# ($MJJX_DATA_PASSWORD) goes in on standard input. `sql STATEMENTS [FILE]`
# runs them on FILE, by default $work/mjjx.dat, and prints the last line of
# what they print; `setting COLUMN` prints the settings row's value.
sql() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\nPRAGMA cipher_hmac_algorithm = HMAC_SHA1;\nPRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;\n%s\n" \
    "$MJJX_DATA_PASSWORD" "$1" | sqlcipher "${2:-$work/mjjx.dat}" | tail -n 1
}
setting() { sql "SELECT $1 FROM 初始化;"; }
