// The sample values the benchmarks run with: a TINCTA.CFG record as a sysop might have
// filled it in, so that MCI codes expand to values of ordinary widths.
#pragma once

#include <string>

#include "shared/tncrec.h"

namespace tincta::bench {

inline TINCTAREC sample_record() {
  TINCTAREC rec;
  rec.HANDLE = "Sysop";
  rec.REALNAME = "John Doe";
  rec.MSGBASNAME = "General Messages";
  rec.MSGBASENUM = 1;
  rec.BBSNAME = "The Ink Pot";
  rec.CONFNAM = "Default";
  rec.LOGGEDON = 10;
  rec.DK = 100;
  rec.BAUDRATE = "2400";
  rec.CONTINUE = "|15Continue? ";
  return rec;
}

// sample_record() as the bytes of a TINCTA.CFG.
inline std::string sample_config_bytes() {
  const auto rec = encode_tinc_rec(sample_record());
  return std::string(rec.begin(), rec.end());
}

}  // namespace tincta::bench
