// Where the rows of a picture go, top to bottom: an image, a page, a stream. A writer keeps
// its first failure and reports it when the picture is finished.
#pragma once

#include <cstddef>
#include <string>

#include "console/file_look.h"
#include "console/screen.h"

namespace tincta {

class RowSink {
 public:
  virtual ~RowSink() = default;
  // The look of the file, settled before its first row comes (see Backend::set_look).
  // Writers without a look of their own ignore it.
  virtual void set_look(const FileLook& look) { (void)look; }
  // One row of cells (the look's columns of them, kScreenCols until it says otherwise),
  // below the rows added before.
  virtual void add_row(const Cell* cells) = 0;
  // No more rows: completes the output. Empty when all went well, else a one-line message
  // of the first failure.
  virtual std::string finish() = 0;
};

// Counts the rows, to know a picture's height before it is drawn.
class RowCount final : public RowSink {
 public:
  void add_row(const Cell*) override { ++rows_; }
  std::string finish() override { return {}; }
  std::size_t rows() const { return rows_; }

 private:
  std::size_t rows_ = 0;
};

}  // namespace tincta
