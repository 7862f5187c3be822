// A gallery of a directory of pictures: one web page, index.html, with a tile for each
// file in the order given: a small picture of its first screen, its name, and its SAUCE
// title, author and group where it has them, the whole tile a link to the file's page or
// picture. Plain HTML and CSS: no script, nothing fetched from elsewhere. Every name and
// field is text, escaped as the pages escape theirs, and every path a relative URL whose
// bytes outside the unreserved ones are percent-encoded, so that no file name can end
// an attribute, start markup or name a scheme.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tincta {

// The gallery's page in its directory, and the folder beside it that holds the tiles'
// pictures.
inline constexpr std::string_view kGalleryPage = "index.html";
inline constexpr std::string_view kGalleryTiles = "index.files";

struct GalleryTile {
  std::string name;   // the file's path below the directory named, as the file system has it
  std::string link;   // its page or picture, a path relative to the gallery's directory
  std::string image;  // the picture of its first screen, likewise; empty: none
  // From the file's SAUCE record, code page 437; empty: none.
  std::string title;
  std::string author;
  std::string group;
};

// The tile's title, author and group from the SAUCE record of the file at `host`, where
// it has one.
void read_tile_record(const std::string& host, GalleryTile& tile);

// `heading`: what the gallery is of (the directories named), as the file system has it.
std::string gallery_page(std::string_view heading, std::span<const GalleryTile> tiles);

// A relative path as a URL: '/' kept, the unreserved bytes kept, every other byte %XX.
std::string url_path(std::string_view path);

}  // namespace tincta
