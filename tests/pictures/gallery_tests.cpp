// The gallery's page: a tile a file in the order given, each its link, its first screen's
// picture and the record's fields; hostile names and fields stay text, paths stay
// relative URLs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/gallery.h"

namespace tincta {
namespace {

std::size_t Count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(GalleryPage, HasATileAFileInOrderEachLinkingItsPageWithItsPictureAndRecord) {
  const std::vector<GalleryTile> tiles = {
      {"B.ANS", "B.ANS.html", "index.files/B.ANS.png", "Title \x82", "Someone", "Group"},
      {"sub/A.ANS", "sub/A.ANS.html", "index.files/sub/A.ANS.png", "", "", "Only a group"},
      {"C.ASC", "C.ASC.html", "", "", "", ""},
  };
  const std::string page = gallery_page("art/", tiles);
  EXPECT_NE(page.find("<title>art/</title>"), std::string::npos);
  const std::size_t b =
      page.find("<li><a href=\"B.ANS.html\">\n<img src=\"index.files/B.ANS.png\"");
  const std::size_t a = page.find("<li><a href=\"sub/A.ANS.html\">");
  const std::size_t c = page.find("<li><a href=\"C.ASC.html\">\n<span class=\"name\">C.ASC</span>");
  ASSERT_NE(b, std::string::npos) << page;
  ASSERT_NE(a, std::string::npos) << page;
  ASSERT_NE(c, std::string::npos) << "a tile without a picture has no <img>\n" << page;
  EXPECT_LT(b, a);
  EXPECT_LT(a, c);
  EXPECT_NE(page.find("<span class=\"title\">Title \u00e9</span>"), std::string::npos)
      << "the record's code page 437 as its glyphs";
  EXPECT_NE(page.find("<span class=\"by\">Someone / Group</span>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"by\">Only a group</span>"), std::string::npos);
  EXPECT_EQ(Count(page, "<li>"), 3u);
  EXPECT_EQ(Count(page, "<img "), 2u);
  EXPECT_EQ(Count(page, "<script"), 0u);
}

TEST(GalleryPage, HostileNamesAndFieldsStayTextAndPathsStayRelative) {
  const std::string name = "<img src=x onerror=alert(1)>\"'&\x1b]0;t\a\xff.ans";
  const GalleryTile tile{name,
                         "javascript:alert(1)#?% .html",
                         "index.files/" + name + ".png",
                         "</span><script>alert(1)</script>",
                         "\"><b>",
                         "&amp;"};
  const std::string page = gallery_page("<h1>", {&tile, 1});
  EXPECT_EQ(Count(page, "<script"), 0u);
  EXPECT_EQ(Count(page, "<b>"), 0u);
  EXPECT_EQ(Count(page, "onerror=alert"), 1u) << "only as text, in the name";
  EXPECT_NE(page.find("<span class=\"name\">&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;"
                      "\xEF\xBF\xBD]0;t\xEF\xBF\xBD\xEF\xBF\xBD.ans</span>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<a href=\"javascript%3Aalert%281%29%23%3F%25%20.html\">"), std::string::npos)
      << "a scheme, a fragment or a query in a name is part of the path";
  EXPECT_NE(page.find("<img src=\"index.files/%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E%22%27%26"
                      "%1B%5D0%3Bt%07%FF.ans.png\""),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("&lt;/span&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_NE(page.find("&amp;amp;"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;h1&gt;</title>"), std::string::npos);
}

}  // namespace
}  // namespace tincta
