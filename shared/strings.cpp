#include "shared/strings.h"

namespace tincta {

std::string CHOP(const std::string& S, int LEN) {
  if (static_cast<long long>(S.size()) > LEN) return LEN <= 0 ? std::string() : S.substr(0, LEN);
  return S;
}

}  // namespace tincta
