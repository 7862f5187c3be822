#include "pictures/gallery.h"

#include "console/dos/file_end.h"
#include "pictures/html_writer.h"
#include "shared/sauce.h"

namespace tincta {
namespace {

// Tiles as wide as half a 720-pixel screen, as many a row as the window holds; the
// pictures keep their aspect and stay sharp when drawn small.
constexpr std::string_view kStyle =
    "body { margin: 1em; background: #000000; color: #AAAAAA; font: 14px/1.3 sans-serif; }\n"
    "h1 { font-size: 1.2em; color: #FFFFFF; font-weight: normal; }\n"
    "ol { list-style: none; margin: 0; padding: 0; display: grid; gap: 1em; "
    "grid-template-columns: repeat(auto-fill, minmax(360px, 1fr)); }\n"
    "a { display: block; color: inherit; text-decoration: none; padding: 0.5em; "
    "background: #111111; }\n"
    "a:hover, a:focus { background: #222244; }\n"
    "img { display: block; width: 100%; height: auto; image-rendering: pixelated; "
    "margin-bottom: 0.4em; }\n"
    ".name { color: #FFFFFF; word-break: break-all; }\n"
    ".title { color: #55FFFF; }\n"
    ".by { color: #AAAAAA; }\n";

void add_line(std::string& page, std::string_view cls, const std::string& html) {
  if (html.empty()) return;
  page += "<span class=\"";
  page += cls;
  page += "\">";
  page += html;
  page += "</span><br>\n";
}

}  // namespace

void read_tile_record(const std::string& host, GalleryTile& tile) {
  FileEnd end;
  if (read_file_end(host, kSauceTailMax, end) != 0) return;
  if (const std::optional<Sauce> sauce = read_sauce(end.bytes, end.size)) {
    tile.title = sauce->title;
    tile.author = sauce->author;
    tile.group = sauce->group;
  }
}

std::string url_path(std::string_view path) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string url;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '.' || b == '_' || b == '~' || b == '/';
    if (kept) {
      url += c;
    } else {
      url += '%';
      url += kDigits[b >> 4];
      url += kDigits[b & 15];
    }
  }
  return url;
}

std::string gallery_page(std::string_view heading, std::span<const GalleryTile> tiles) {
  const std::string title = html_text(heading);
  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  page += title;
  page += "</title>\n<style>\n";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<h1>";
  page += title;
  page += "</h1>\n<ol>\n";
  for (const GalleryTile& tile : tiles) {
    page += "<li><a href=\"";
    page += url_path(tile.link);
    page += "\">\n";
    if (!tile.image.empty()) {
      page += "<img src=\"";
      page += url_path(tile.image);
      page += "\" alt=\"\" loading=\"lazy\">\n";
    }
    add_line(page, "name", html_text(tile.name));
    add_line(page, "title", html_cp437_text(tile.title));
    std::string by = html_cp437_text(tile.author);
    if (!tile.group.empty()) by += (by.empty() ? "" : " / ") + html_cp437_text(tile.group);
    add_line(page, "by", by);
    page += "</a></li>\n";
  }
  page += "</ol>\n</body>\n</html>\n";
  return page;
}

}  // namespace tincta
