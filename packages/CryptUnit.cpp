#include "packages/CryptUnit.h"

namespace packages {

TCryptForm::TCryptForm() : forms::Form("CryptForm", "加密解密工具")
{
    clientWidth = 420;
    clientHeight = 160;
}

}  // namespace packages
