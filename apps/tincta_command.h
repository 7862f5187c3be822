// The viewer's command line: Tincta [OPTION]... FILE... An option is a row of
// kViewerOptionTable and a field of ViewerOptions; kViewerRelations says which go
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

// "ansi, text, bin, ...": the names --type takes.
inline std::string type_names() {
  std::string names;
  for (const FormatRow& row : format_rows()) {
    if (!names.empty()) names += ", ";
    names += row.type_name;
  }
  return names;
}

struct ViewerOptions : StandardOptions {
  std::optional<bool> ansi;  // --ansi, --no-ansi: the last one given; else as SAUCE says
  std::optional<bool> ice;   // --ice, --no-ice: the last one given
  bool check = false;
  bool sauce = false;
  std::optional<std::string> png;
  std::optional<std::string> html;
  std::optional<std::string> font;
  std::optional<int> font_width;  // 8 or 9
  std::optional<int> columns;
  std::optional<int> jobs;
  bool quiet = false;
  bool verbose = false;
  std::vector<std::string> select;
  std::vector<std::string> ignore;
  std::optional<std::string> format;
  std::optional<long> baud;  // bits a second, or kCallersBaud
  std::optional<std::string> gif;
  bool loop = false;
  std::optional<std::string> dialect;
  std::optional<std::string> config;
  CheckOptions report;  // --check's, from --quiet, --verbose, --select, --ignore, --format
  std::optional<std::string> type;

  ConfigSource config_source;  // from --config or TINCTA_CFG, made by main

  // The picture modes: no terminal, no keys, nothing on standard output.
  bool pictures() const { return png.has_value() || html.has_value(); }
  // A mode or an option beyond the plain form, which may do without a TINCTA.CFG.
  bool beyond_plain_form() const {
    return ansi == true || dialect || type || pictures() || gif || check || sauce;
  }
  // The files taken side by side: as many as asked for, else what suits the machine.
  unsigned job_count() const {
    return jobs ? static_cast<unsigned>(*jobs) : OrderedJobs::default_jobs();
  }
  // The PNG's cell width in pixels.
  int cell_width() const { return font_width.value_or(9); }
  // The look the options ask for, and which of it they give (over a file's SAUCE record).
  FileLook look() const {
    return FileLook{.ice = ice.value_or(false),
                    .cell_width = cell_width(),
                    .columns = columns.value_or(kScreenCols)};
  }
  LookGiven look_given() const {
    return LookGiven{.ice = ice.has_value(),
                     .cell_width = font_width.has_value(),
                     .columns = columns.has_value()};
  }
  // What the options set in the viewer's state for every mode. A GIF is paced at the
  // caller's speed unless --baud says another.
  void set_up(ViewerState& state) const {
    state.ansi = ansi == true;
    state.no_ansi = ansi == false;
    state.dialect_auto = dialect == kAutoDialect;
    if (const DialectRow* row = dialect ? find_dialect(*dialect) : nullptr) state.dialect = row->id;
    state.config_source = config_source;
    state.look = look();
    state.look_given = look_given();
    state.baud = baud.value_or(gif ? kCallersBaud : 0);
    if (const std::optional<FileFormat> named = type ? format_named(*type) : std::nullopt) {
      state.type = named;
      if (named == FileFormat::kAnsi) state.ansi = true;
      if (named == FileFormat::kText) state.ansi = false;
    }
  }
};

// A file to write, which must be named.
template <std::optional<std::string> ViewerOptions::*field>
std::string read_file_name(std::string_view value, ViewerOptions& o) {
  if (value.empty()) return "needs a file name";
  o.*field = std::string(value);
  return {};
}

inline std::string read_font_width(std::string_view value, ViewerOptions& o) {
  if (value != "8" && value != "9") return "takes 8 or 9, not '" + std::string(value) + "'";
  o.font_width = value[0] - '0';
  return {};
}

inline std::string read_dialect(std::string_view value, ViewerOptions& o) {
  if (value != kAutoDialect && !find_dialect(value))
    return "takes " + dialect_names() + " or auto, not '" + std::string(value) + "'";
  o.dialect = std::string(value);
  return {};
}

inline std::string read_type(std::string_view value, ViewerOptions& o) {
  if (!format_named(value)) return "takes " + type_names() + ", not '" + std::string(value) + "'";
  o.type = std::string(value);
  return {};
}

inline std::string read_baud(std::string_view value, ViewerOptions& o) {
  o.baud = read_line_speed(value);
  if (o.baud) return {};
  return "takes a speed of " + std::to_string(kMinBaud) + " to " + std::to_string(kMaxBaud) +
         " bits a second, or caller, not '" + std::string(value) + "'";
}

inline constexpr Option<ViewerOptions> kViewerOptionTable[] = {
    kHelpOption<ViewerOptions>,
    kVersionOption<ViewerOptions>,
    {"ansi",
     'a',
     {},
     "let ANSI escape sequences act, as on a caller's terminal",
     Switch<ViewerOptions>{&ViewerOptions::ansi, true}},
    {"no-ansi",
     0,
     {},
     "show ESC as a glyph, whatever the SAUCE record says",
     Switch<ViewerOptions>{&ViewerOptions::ansi, false}},
    {"dialect", 0, "NAME", "read another board's codes (ctrl-a, pcboard, auto...)",
     ValueReader<ViewerOptions>{read_dialect}},
    {"type", 0, "NAME", "read FILE as ansi, text, bin, xbin, adf, idf or tundra",
     ValueReader<ViewerOptions>{read_type}},
    {"ice",
     0,
     {},
     "ice colours: the blink bit makes a bright background",
     Switch<ViewerOptions>{&ViewerOptions::ice, true}},
    {"no-ice",
     0,
     {},
     "the blink bit blinks, whatever the SAUCE record says",
     Switch<ViewerOptions>{&ViewerOptions::ice, false}},
    {"png", 0, "OUT.png", "write the file as a PNG picture (- for standard output)",
     ValueReader<ViewerOptions>{read_file_name<&ViewerOptions::png>}},
    {"html", 0, "OUT.html", "write the file as a web page (- for standard output)",
     ValueReader<ViewerOptions>{read_file_name<&ViewerOptions::html>}},
    {"gif", 0, "OUT.gif", "write the paced display as a GIF (- for standard output)",
     ValueReader<ViewerOptions>{read_file_name<&ViewerOptions::gif>}},
    {"loop", 0, {}, "with --gif: play the GIF over and over", &ViewerOptions::loop},
    {"baud", 0, "RATE", "pace the file as RATE bits/s bring it (or: caller)",
     ValueReader<ViewerOptions>{read_baud}},
    {"font", 0, "FILE", "the PSF font of --png and --gif (default8x16.psf.gz)",
     &ViewerOptions::font},
    {"font-width", 0, "8|9", "pixels across a --png or --gif cell (default 9)",
     ValueReader<ViewerOptions>{read_font_width}},
    {"config", 0, "FILE", "take the sample values from FILE, a TINCTA.CFG",
     ValueReader<ViewerOptions>{read_file_name<&ViewerOptions::config>}},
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

// Which options go with which: the modes (--png and --html, --gif, --check, --sauce) and
// what works in them, the first that is broken answered.
inline constexpr OptionRelation kViewerRelations[] = {
    {"gif", Relation::kGoesWithNoneOf, {"png", "html"}, ": it makes its own picture"},
    {"baud", Relation::kGoesWithNoneOf, {"png", "html"}, ", which show the whole file at once"},
    {"check", Relation::kGoesWithNoneOf, {"png", "html", "gif", "baud"}},
    {"sauce", Relation::kGoesWithNoneOf, {"check", "png", "html", "gif", "baud"}},
    {"jobs", Relation::kNeedsOneOf, {"check", "png", "html"}},
    {"loop", Relation::kNeedsOneOf, {"gif"}},
    {"font", Relation::kNeedsOneOf, {"png", "gif"}},
    {"font-width", Relation::kNeedsOneOf, {"png", "gif"}},
    {"columns", Relation::kNeedsOneOf, {"png", "html"}},
    {"quiet", Relation::kNeedsOneOf, {"check"}},
    {"verbose", Relation::kNeedsOneOf, {"check"}},
    {"select", Relation::kNeedsOneOf, {"check"}},
    {"ignore", Relation::kNeedsOneOf, {"check"}},
    {"format", Relation::kNeedsOneOf, {"check"}},
};

// What the relations leave: one file named twice, and --check's rules and form.
inline std::string check_viewer_options(ViewerOptions& o) {
  if (o.png && o.html && *o.png == "-" && *o.html == "-")
    return "options '--png' and '--html' cannot both write to standard output";
  if (o.png && o.html && *o.png == *o.html && !o.png->ends_with('/'))
    return "options '--png' and '--html' name one file";
  if (!o.check) return {};
  return read_check_options({o.select, o.ignore, o.format, o.quiet, o.verbose}, o.report);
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
            "sample values of TINCTA.CFG (--config FILE, else the current directory's,\n"
            "else the first along PATH). Output that is not a terminal gets the files as a\n"
            "plain stream of SGR colours and text (with --ansi: the screen as text). --baud\n"
            "paces them as a caller's line brought them. --png and --html make pictures\n"
            "instead, --gif an animation of the paced display; --check reports, for each\n"
            "FILE or DIR given, what will show wrongly; --sauce prints each FILE's SAUCE\n"
            "record. Every mode but the plain one takes built-in sample values when no\n"
            "TINCTA.CFG is found.\n"
            "Codes, keys, modes and exit codes: man Tincta.\n",
        .notice = kNotice,
    },
    kViewerOptionTable,
    kViewerRelations,
    check_viewer_options,
};

}  // namespace tincta
