#include "apps/picture_run.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apps/removed_on_signal.h"
#include "console/console.h"
#include "console/dos/dos_error.h"
#include "console/dos/write_file_safely.h"
#include "console/picture/html_writer.h"
#include "console/picture/png_writer.h"
#include "console/picture/psf_font.h"
#include "console/picture/recorder.h"
#include "console/vt/terminal.h"
#include "viewer/driver.h"
#include "viewer/viewer_state.h"

namespace tincta {
namespace {

void say(std::string_view message) {
  std::fprintf(stderr, "Tincta: %.*s\n", static_cast<int>(message.size()), message.data());
}

// One picture on its way to its file.
struct Output {
  std::string path;
  SafeReplacement file;
  std::unique_ptr<RemovedOnSignal> covered;
  std::unique_ptr<RowSink> writer;
};

// Every row to each writer; finish() reports the first failure, naming its file.
class TeeSink final : public RowSink {
 public:
  explicit TeeSink(std::vector<std::unique_ptr<Output>>& outputs) : outputs_(outputs) {}
  void set_look(const FileLook& look) override {
    for (auto& o : outputs_) o->writer->set_look(look);
  }
  void add_row(const Cell* cells) override {
    for (auto& o : outputs_) o->writer->add_row(cells);
  }
  std::string finish() override {
    std::string first;
    for (auto& o : outputs_) {
      const std::string error = o->writer->finish();
      if (!error.empty() && first.empty()) first = "cannot write " + o->path + ": " + error;
    }
    return first;
  }

 private:
  std::vector<std::unique_ptr<Output>>& outputs_;
};

std::string cannot_write(const std::string& path, int dos_error) {
  const std::string_view reason = dos_error_reason(dos_error);
  return "cannot write " + path + ": " +
         (reason.empty() ? "error " + std::to_string(dos_error) : std::string(reason));
}

PsfLoad load_font(const PictureRequest& request) {
  PsfLoad load = request.font ? load_psf_font(*request.font) : load_default_font();
  if (!load.font && load.error.find(kDefaultFontPackage) == std::string::npos) {
    load.error += " (PSF console fonts come with the Debian package ";
    load.error += kDefaultFontPackage;
    load.error += ", in /usr/share/consolefonts)";
  }
  return load;
}

}  // namespace

int record_viewer(ViewerState& state, OutputMode mode, RowSink& sink, std::string& error) {
  std::unique_ptr<Backend> err = open_fd_stream_backend(STDERR_FILENO, false);
  ScreenRecorder recorder(sink);
  Console console(recorder);
  Console messages(*err);
  state.output = mode;
  const int code = run_viewer(state, console, messages);
  error = recorder.finish_picture(console.screen());
  return code;
}

int run_pictures(ViewerState& state, const PictureRequest& request) {
  PsfLoad font;
  if (request.png) {
    font = load_font(request);
    if (!font.font) {
      say(font.error);
      return kPictureFailed;
    }
  }

  std::vector<std::unique_ptr<Output>> outputs;
  for (const std::optional<std::string>* path : {&request.png, &request.html}) {
    if (!*path) continue;
    Output& o = *outputs.emplace_back(std::make_unique<Output>());
    o.path = **path;
    if (const int err = o.file.begin(o.path); err != kOk) {
      say(cannot_write(o.path, err));
      return kPictureFailed;
    }
    o.covered = std::make_unique<RemovedOnSignal>(o.file.directory_fd(), o.file.temporary_name());
    const ByteSink bytes = file_byte_sink(o.file.file());
    if (path == &request.png) {
      o.writer = std::make_unique<PngWriter>(*font.font, PngLook{}, bytes);
    } else {
      const std::string name = state.dos.ParamCount() >= 1 ? state.dos.ParamStr(1) : "";
      const std::string title = name.substr(name.find_last_of("/\\") + 1);
      o.writer = std::make_unique<HtmlWriter>(title, false, bytes);
    }
  }

  TeeSink sink(outputs);
  std::string error;
  const int code = record_viewer(state, OutputMode::kPicture, sink, error);
  if (code != 0) return code;  // the outputs are abandoned: their targets stay as they were
  if (!error.empty()) {
    say(error);
    return kPictureFailed;
  }
  for (auto& o : outputs) {
    if (const int err = o->file.commit(); err != kOk) {
      say(cannot_write(o->path, err));
      return kPictureFailed;
    }
  }
  return 0;
}

}  // namespace tincta
