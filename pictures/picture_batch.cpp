#include "pictures/picture_batch.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>

#include "batch/file_batch.h"
#include "console/dos/clock.h"
#include "console/dos/dos_path.h"
#include "pictures/picture_run.h"
#include "pictures/psf_font.h"
#include "viewer/viewer_world.h"

namespace tincta {
namespace {

// One file to picture: its host path and its name below the picture directory, without
// the suffix.
struct Input {
  std::string host;
  std::string name;
  std::string shown;  // as messages name it
};

std::string line(std::string_view name, std::string_view message) {
  return batch_line(name, message);
}

std::string picture_path(const std::optional<std::string>& dir, const Input& input,
                         std::string_view suffix) {
  return join_path(*dir, input.name + std::string(suffix));
}

// Two inputs that would give one picture, or a picture that would replace an input: said
// in `said`, false.
bool names_apart(const PictureBatch& batch, const std::vector<Input>& inputs, std::string& said) {
  std::map<std::string, const Input*> taken;
  for (const Input& input : inputs)
    taken.emplace(std::filesystem::path(input.host).lexically_normal().string(), &input);
  bool apart = true;
  for (const Input& input : inputs) {
    for (const auto& [dir, suffix] :
         {std::pair{&batch.png_dir, ".png"}, std::pair{&batch.html_dir, ".html"}}) {
      if (!*dir) continue;
      const std::string out =
          std::filesystem::path(picture_path(*dir, input, suffix)).lexically_normal().string();
      const auto [at, fresh] = taken.emplace(out, &input);
      if (fresh) continue;
      said += line(out, at->second->host == out ? "would replace an input file"
                                                : "would be the picture of both " +
                                                      at->second->shown + " and " + input.shown);
      apart = false;
    }
  }
  return apart;
}

}  // namespace

bool names_picture_directory(const std::string& target) {
  if (is_standard_output(target)) return false;
  return (!target.empty() && target.back() == '/') || is_directory(target);
}

// What a picture holds while it is made: its input, TINCTA.CFG, each output with the
// directory it is written in and the copy of that the signal slot keeps.
constexpr BatchNeeds kPictureNeeds{.descriptors = 10, .temporaries = 2};

int run_picture_batch(const PictureBatch& batch) {
  FileBatch files(batch.jobs, kPictureNeeds, [](Channel, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
  });
  std::vector<BatchInput> named;
  for (const std::string& name : batch.inputs) named.push_back({name, name});
  std::vector<Input> inputs;
  files.walk(named, [&](BatchFile& file) {
    inputs.push_back({file.host, file.relative, file.shown});
    return true;
  });
  files.wait();
  std::string said;
  const bool apart = names_apart(batch, inputs, said);
  std::fputs(said.c_str(), stderr);
  if (!apart) return kBatchFailed;

  PsfLoad font;
  if (batch.png_dir) {
    font = load_picture_font(batch.font);
    if (!font.font) {
      std::fputs(line("--png", font.error).c_str(), stderr);
      return kPictureFailed;
    }
  }

  std::atomic<bool> failed{files.unreadable()};
  SystemClock clock;
  for (const Input& input : inputs) {
    files.add(0, [&, input](JobOutput& out) {
      PictureRequest request;
      request.font = batch.font;
      request.loaded_font = font.font ? &*font.font : nullptr;
      request.say = [&out](std::string_view text) { out.err(text); };
      for (const auto& [dir, target, suffix] :
           {std::tuple{&batch.png_dir, &request.png, ".png"},
            std::tuple{&batch.html_dir, &request.html, ".html"}}) {
        if (!*dir) continue;
        *target = picture_path(*dir, input, suffix);
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(**target).parent_path(), made);
      }
      ViewerWorld world({input.host}, clock);
      ViewerState& state = world.state;
      if (batch.set_up) batch.set_up(state);
      MULDETECT(state.multitasker);
      if (run_pictures(state, request) != 0) failed = true;
    });
  }
  files.wait();
  return failed ? kBatchFailed : 0;
}

}  // namespace tincta
