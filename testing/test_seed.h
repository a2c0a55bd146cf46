// Tests only. The seed of a generated test: the fixed one CTest runs with,
// or another that the environment variable `env` names, for runs of other
// seeds by hand (KASA_DAMAGE_SEED=7 bin/register_test ...). An empty
// variable counts as none.
#pragma once

#include <cstdlib>

namespace testkit {

inline unsigned seed_from_env(const char* env, unsigned fixed) {
  const char* s = std::getenv(env);
  return s != nullptr && *s != '\0' ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : fixed;
}

}  // namespace testkit
