#include "viewer/status_line.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "multitask/mulaware.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

enum class VersionShown {
  None,
  MajorDotMinor,  // two MULVERSION calls: high byte of one, low byte of the other
  Minor,          // the low byte of one call
};

struct StatusRow {
  MULTITYPE type;
  std::string_view label;
  VersionShown version;
};

constexpr std::array<StatusRow, 9> kStatusRows{{
    {MULTITYPE::NONE, "None", VersionShown::None},
    {MULTITYPE::DESQVIEW, "DV v", VersionShown::MajorDotMinor},
    {MULTITYPE::WINENH, "Wind. v3.", VersionShown::Minor},
    {MULTITYPE::OS2, "OS/2 v", VersionShown::MajorDotMinor},
    {MULTITYPE::DOUBLEDOS, "DDOS", VersionShown::None},
    {MULTITYPE::WIN386, "Wind.", VersionShown::None},
    {MULTITYPE::WINSTANDARD, "Wind.", VersionShown::None},
    {MULTITYPE::TOPVIEW, "", VersionShown::None},
    {MULTITYPE::TASKSWITCHER, "", VersionShown::None},
}};

constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kRed = 4;

}  // namespace

void write_status_line(Console& console, Multitasker& multitasker) {
  console.GotoXY(1, console.WindMax().y + 1);
  console.TextColor(kYellow);
  console.TextBackground(kRed);
  console.ClrEol();
  console.write("Tincta V");
  console.write(VIEWVER);
  console.write("  Mul-Tsk : ");
  for (const StatusRow& row : kStatusRows) {
    if (row.type != multitasker.MULTITASKER) continue;
    console.write(row.label);
    if (row.version == VersionShown::MajorDotMinor) {
      console.write_number(MULVERSION(multitasker) >> 8);
      console.write('.');
      console.write_number(MULVERSION(multitasker) & 0xFF);
    } else if (row.version == VersionShown::Minor) {
      console.write_number(MULVERSION(multitasker) & 0xFF);
    }
    return;
  }
}

}  // namespace tincta
