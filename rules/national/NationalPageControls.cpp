#include "rules/national/NationalPageControls.h"

namespace rules {

TNationalPageControls::TNationalPageControls(forms::Form *f)
    : TSNational(f, "TSNational", "人口"),
      CkBxPatrolEffi(f, "CkBxPatrolEffi", "巡查效果倍率"),
      EdPatrolEffi(f, "EdPatrolEffi", 100, {0, 500, "请正确填写巡查速度倍率【0～500】!"}),
      CkBxPeaceDownLimit(f, "CkBxPeaceDownLimit", "换季治安下降上限"),
      EdPeaceDownLimit(f, "EdPeaceDownLimit", 5, {0, 100, "请正确填写治安下降上限【0～100】!"}),
      CkBxPeaceDownProb(f, "CkBxPeaceDownProb", "有整备政令则治安下降概率为"),
      EdPeaceDownProb(f, "EdPeaceDownProb", 50, {0, 100, "请正确填写整备政令的治安下降概率【0～100】!"})
{
    for (RangedEdit *edit : {&EdPatrolEffi, &EdPeaceDownLimit, &EdPeaceDownProb})
        edit->setMaxLength(3);
}

}  // namespace rules
