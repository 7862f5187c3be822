// tincta_dialectforms DIR: writes one picture (seed 1, 20 rows) into DIR as PICTURE.ANS
// and in each other board's dialect, as PICTURE.<the dialect's name>.
#include <cstdio>
#include <string>

#include "tools/dialectforms/dialect_forms.h"

int main(int argc, char** argv) {
  using namespace tincta;
  if (argc != 2) {
    std::fprintf(stderr, "usage: tincta_dialectforms DIR\n");
    return 2;
  }
  const testing_forms::Picture picture = testing_forms::make_picture(1, 20);
  for (const DialectRow& row : kDialects) {
    const std::string name = std::string(argv[1]) + "/PICTURE." +
                             (row.name.empty() ? std::string("ANS") : std::string(row.name));
    const std::string bytes = testing_forms::picture_file(picture, row.id);
    std::FILE* out = std::fopen(name.c_str(), "wb");
    const bool written =
        out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
      std::perror(name.c_str());
      return 1;
    }
  }
  return 0;
}
