/*
 * Gives PostWithheld, the DataError that ends a kept-editing post, its fixed message.
 */
#include "store/views/PostConflict.h"

namespace store {

PostWithheld::PostWithheld() : DataError(QStringLiteral("另一个程序修改了这条记录，您的修改还没有保存")) {}

}  // namespace store
