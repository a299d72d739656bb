#pragma once

namespace DATACore {

// GB2312 zones 56 to 87, 94 characters each.
constexpr int kGb2312SecondLevelCount = 3008;
extern const char kGb2312SecondLevelInitials[kGb2312SecondLevelCount + 1];

} // namespace DATACore
