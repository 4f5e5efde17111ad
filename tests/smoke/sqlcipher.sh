# Reading and writing the test notebook $work/mjjx.dat through the sqlcipher
# shell; the key ($MJJX_DATA_PASSWORD) goes in on standard input.
# `setting COLUMN` prints the settings row's value; `sql STATEMENTS` runs them.
setting() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\nSELECT %s FROM 初始化;\n" \
    "$MJJX_DATA_PASSWORD" "$1" | sqlcipher "$work/mjjx.dat" | tail -n 1
}
sql() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\n%s\n" \
    "$MJJX_DATA_PASSWORD" "$1" | sqlcipher "$work/mjjx.dat" >/dev/null
}
