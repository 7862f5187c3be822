// The viewer's command line: Tincta [OPTION]... FILE... An option is a row of
// kViewerOptionTable and a field of ViewerOptions; check_viewer_options says which go
// together.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apps/notice.h"
#include "apps/options.h"
#include "batch/ordered_jobs.h"
#include "check/check_options.h"
#include "shared/code_scan.h"
#include "viewer/pacing.h"
#include "viewer/viewer_state.h"

namespace tincta {

// --dialect auto: each file's dialect from its SAUCE record, its name and its codes.
inline constexpr std::string_view kAutoDialect = "auto";

// "ctrl-a, pcboard, ...": the names --dialect takes, auto aside.
inline std::string dialect_names() {
  std::string names;
  for (const DialectRow& row : kDialects) {
    if (row.name.empty()) continue;
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return names;
}

struct ViewerOptions : StandardOptions {
  bool ansi = false;
  bool ice = false;
  bool no_ice = false;
  bool check = false;
  bool sauce = false;
  std::optional<std::string> png;
  std::optional<std::string> html;
  std::optional<std::string> font;
  std::optional<std::string> font_width;
  std::optional<int> columns;
  std::optional<int> jobs;
  bool quiet = false;
  bool verbose = false;
  std::vector<std::string> select;
  std::vector<std::string> ignore;
  std::optional<std::string> format;
  std::optional<std::string> baud;
  std::optional<std::string> gif;
  bool loop = false;
  std::optional<std::string> dialect;

  // The picture modes: no terminal, no keys, nothing on standard output.
  bool pictures() const { return png.has_value() || html.has_value(); }
  // The files taken side by side: as many as asked for, else what suits the machine.
  unsigned job_count() const {
    return jobs ? static_cast<unsigned>(*jobs) : OrderedJobs::default_jobs();
  }
  // The PNG's cell width, 8 or 9 pixels (the check has refused anything else).
  int cell_width() const { return font_width == "8" ? 8 : 9; }
  // The look the options ask for, and which of it they give (over a file's SAUCE record).
  FileLook look() const {
    return FileLook{
        .ice = ice, .cell_width = cell_width(), .columns = columns.value_or(kScreenCols)};
  }
  LookGiven look_given() const {
    return LookGiven{
        .ice = ice || no_ice, .cell_width = font_width.has_value(), .columns = columns.has_value()};
  }
  // What the options set in the viewer's state for every mode.
  void set_up(ViewerState& state) const {
    state.ansi = ansi;
    state.dialect_auto = dialect == kAutoDialect;
    if (const DialectRow* row = dialect ? find_dialect(*dialect) : nullptr) state.dialect = row->id;
    state.look = look();
    state.look_given = look_given();
  }
  // How --check reports, and the fault of a value it does not take.
  std::string check_options(CheckOptions& options) const {
    return read_check_options({select, ignore, format, quiet, verbose}, options);
  }
};

inline constexpr Option<ViewerOptions> kViewerOptionTable[] = {
    kHelpOption<ViewerOptions>,
    kVersionOption<ViewerOptions>,
    {"ansi",
     'a',
     {},
     "let ANSI escape sequences act, as on a caller's terminal",
     &ViewerOptions::ansi},
    {"dialect", 0, "NAME", "read another board's codes (ctrl-a, pcboard, auto...)",
     &ViewerOptions::dialect},
    {"ice", 0, {}, "ice colours: the blink bit makes a bright background", &ViewerOptions::ice},
    {"no-ice",
     0,
     {},
     "the blink bit blinks, whatever the SAUCE record says",
     &ViewerOptions::no_ice},
    {"png", 0, "OUT.png", "write the file as a PNG picture instead (no terminal)",
     &ViewerOptions::png},
    {"html", 0, "OUT.html", "write the file as a web page instead (no terminal)",
     &ViewerOptions::html},
    {"gif", 0, "OUT.gif", "write the paced display as an animated GIF", &ViewerOptions::gif},
    {"loop", 0, {}, "with --gif: play the GIF over and over", &ViewerOptions::loop},
    {"baud", 0, "RATE", "pace the file as RATE bits/s bring it (or: caller)", &ViewerOptions::baud},
    {"font", 0, "FILE", "the PSF font of --png and --gif (default8x16.psf.gz)",
     &ViewerOptions::font},
    {"font-width", 0, "8|9", "pixels across a --png or --gif cell (default 9)",
     &ViewerOptions::font_width},
    {"columns",
     0,
     "N",
     "draw pictures N columns wide, 1-255 (default 80)",
     &ViewerOptions::columns,
     {1, 255}},
    {"check",
     0,
     {},
     "report what each FILE or folder holds that shows wrongly",
     &ViewerOptions::check},
    {"jobs",
     'j',
     "N",
     "take N files side by side (--check, DIR/ pictures)",
     &ViewerOptions::jobs,
     {1, 4096}},
    {"sauce",
     0,
     {},
     "print each FILE's SAUCE record (title, author, width...)",
     &ViewerOptions::sauce},
    {"quiet", 'q', {}, "with --check: leave the notes out", &ViewerOptions::quiet},
    {"verbose",
     'v',
     {},
     "with --check: each glyph use, not one line a kind",
     &ViewerOptions::verbose},
    {"select", 0, "RULES", "with --check: report only these rules (a,b,...)",
     &ViewerOptions::select},
    {"ignore", 0, "RULES", "with --check: report none of these rules (a,b,...)",
     &ViewerOptions::ignore},
    {"format", 0, "FORM", "with --check: text (default) or json, an object a line",
     &ViewerOptions::format},
};

// The options that cannot go together, or a value that is not taken.
inline std::string check_viewer_options(const ViewerOptions& o) {
  if (o.png && o.png->empty()) return "option '--png' needs a file name";
  if (o.html && o.html->empty()) return "option '--html' needs a file name";
  if (o.png && o.html && *o.png == *o.html && !o.png->ends_with('/'))
    return "options '--png' and '--html' name one file";
  if (o.font_width && *o.font_width != "8" && *o.font_width != "9")
    return "option '--font-width' takes 8 or 9, not '" + *o.font_width + "'";
  if (o.gif && o.gif->empty()) return "option '--gif' needs a file name";
  if (o.dialect && *o.dialect != kAutoDialect && !find_dialect(*o.dialect))
    return "option '--dialect' takes " + dialect_names() + " or auto, not '" + *o.dialect + "'";
  if (o.baud && *o.baud != "caller" && !parse_baud(*o.baud))
    return "option '--baud' takes a speed of " + std::to_string(kMinBaud) + " to " +
           std::to_string(kMaxBaud) + " bits a second, or caller, not '" + *o.baud + "'";
  if (o.gif && o.pictures())
    return "option '--gif' does not go with --png or --html: it makes its own picture";
  if (o.baud && o.pictures())
    return "option '--baud' does not go with --png or --html, which show the whole file at once";
  if (o.check && (o.pictures() || o.gif || o.baud))
    return "option '--check' does not go with --png, --html, --gif or --baud";
  if (o.sauce && (o.check || o.pictures() || o.gif || o.baud))
    return "option '--sauce' does not go with --check, --png, --html, --gif or --baud";
  if (o.jobs && !o.check && !o.pictures()) return "option '--jobs' needs --check, --png or --html";
  if (o.loop && !o.gif) return "option '--loop' needs --gif";
  if (o.font && !o.png && !o.gif) return "option '--font' needs --png or --gif";
  if (o.font_width && !o.png && !o.gif) return "option '--font-width' needs --png or --gif";
  if (o.columns && !o.pictures()) return "option '--columns' needs --png or --html";
  if (o.ice && o.no_ice) return "options '--ice' and '--no-ice' do not go together";
  if (!o.check) {
    if (o.quiet) return "option '--quiet' needs --check";
    if (o.verbose) return "option '--verbose' needs --check";
    if (!o.select.empty()) return "option '--select' needs --check";
    if (!o.ignore.empty()) return "option '--ignore' needs --check";
    if (o.format) return "option '--format' needs --check";
    return {};
  }
  CheckOptions check;
  return o.check_options(check);
}

inline constexpr CommandSyntax<ViewerOptions> kViewerCommand{
    {
        .name = "Tincta",
        .version = VIEWVER,
        .synopsis = "[OPTION]... FILE...\n"
                    "--check [OPTION]... FILE|DIR...\n"
                    "--sauce FILE...\n"
                    "--png OUT.png|--html OUT.html [OPTION]... FILE\n"
                    "--png DIR/|--html DIR/ [OPTION]... FILE|DIR...\n"
                    "--gif OUT.gif [--baud RATE] [OPTION]... FILE",
        .takes_operands = true,
        .summary =
            "Shows Quorvane BBS text files as a caller sees them, one after another (FILE -\n"
            "is standard input): pipe and caret colour codes become colours, MCI codes the\n"
            "sample values of TINCTA.CFG (from the current directory, or else the first\n"
            "directory of PATH that holds one). Output that is not a terminal gets the\n"
            "files as a plain stream of SGR colours and text (with --ansi: the screen as\n"
            "text). --baud paces them as a caller's line brought them. --png and --html\n"
            "make pictures instead, --gif an animation of the paced display; --check\n"
            "reports, for each FILE or DIR given, what will show wrongly; --sauce prints\n"
            "each FILE's SAUCE record.\n"
            "Codes, keys, modes and exit codes: man Tincta.\n",
        .notice = kNotice,
    },
    kViewerOptionTable,
    check_viewer_options,
};

}  // namespace tincta
