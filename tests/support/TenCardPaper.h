#pragma once
// The paper most tests and benchmarks lay cards out on: an A4 sheet of ten
// 91 x 55 mm cards, two columns of five.

#include "paper/MatrixPaperInfo.h"

#include <QString>

#include <memory>

namespace vellum::test {

std::unique_ptr<TMatrixPaperInfo> TenCardPaper(const QString& name = {}, int32_t leftOffset = 0,
                                               int32_t topOffset = 0);

} // namespace vellum::test
