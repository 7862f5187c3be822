// The sample board's content. Every byte the configuration program does not read is
// zero.
#include "tools/samplehost/sample_host.h"

#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>

#include "config/records.h"

namespace tincta {
namespace {

constexpr std::string_view kMessageBases[] = {
    "General Chatter",       "Sysop Announcements", "New Callers",        "Local Happenings",
    "Buy, Sell and Trade",   "Programming Corner",  "Pascal Programmers", "C Programmers",
    "Assembly Language",     "Hardware Help",       "Modems and Comms",   "Printers and Paper",
    "Amateur Radio",         "Astronomy Nights",    "Gardening",          "Cooking and Recipes",
    "Movies and Television", "Music Makers",        "Books and Reading",  "Board Games",
    "Adventure Games",       "Flight Simulators",   "Sports Talk",        "Travel Tales",
    "Pets and Critters",     "Science Desk",        "History Buffs",      "Poetry Wall",
    "Jokes and Riddles",     "Feedback to Sysop",
};

constexpr std::string_view kFileBases[] = {
    "New Uploads",   "Utilities",        "Communications", "Games",
    "Text and Docs", "Graphics and Art", "Programming",    "Sysop Tools",
};

struct Conference {
  char tag;
  std::string_view acs;
  std::string_view name;
};

constexpr Conference kConferences[] = {
    {'@', "", "Main Board"},      {'A', "s20", "Amateur Radio"},      {'C', "s30", "Computing"},
    {'G', "s20", "Games Lounge"}, {'Z', "s255", "Sysop's Back Room"},
};

template <typename Rec>
std::vector<std::uint8_t> base_file(std::span<const std::string_view> names,
                                    std::vector<std::uint8_t> (*encode)(const Rec&)) {
  std::vector<std::uint8_t> bytes;
  for (std::string_view name : names) {
    const std::vector<std::uint8_t> record = encode(Rec{std::string(name)});
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace

std::vector<SampleFile> sample_host_files() {
  GENERALREC general;
  general.DATAPATH = "C:\\BBS\\DATA\\";
  general.BBSNAME = "The Copper Kettle BBS";
  general.BBSPHONE = "555-014-9600";
  general.SYSOPNAME = "Orla Fenwright";

  FSTRINGREC strings;
  strings.PAUSE = "^4[^5Pause^4] |11Press a key|07";
  strings.CONTINUE = "|09More |15(|14Y|15/|14n|15/|14c|15)|09? |07";

  CONFREC conferences;
  for (const Conference& c : kConferences)
    conferences.CONFERENCE[static_cast<std::size_t>(c.tag - '@')] =
        ConferenceEntry{std::string(c.acs), std::string(c.name)};

  return {
      {"BBS/QUORVANE.DAT", encode_general_rec(general)},
      {"BBS/DATA/STRING.DAT", encode_fstring_rec(strings)},
      {"BBS/DATA/MBASES.DAT", base_file<BOARDREC>(kMessageBases, encode_board_rec)},
      {"BBS/DATA/FBASES.DAT", base_file<ULREC>(kFileBases, encode_ul_rec)},
      {"BBS/DATA/CONFRENC.DAT", encode_conf_rec(conferences)},
  };
}

bool write_sample_host(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  for (const SampleFile& file : sample_host_files()) {
    const fs::path path = fs::path(dir) / file.path;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      error = path.parent_path().string() + ": " + ec.message();
      return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    out.close();
    if (!out) {
      error = path.string() + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace tincta
