#include "pictures/picture_batch.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>

#include "pictures/picture_run.h"
#include "viewer/viewer_world.h"
#include "console/dos/clock.h"
#include "batch/tree_walk.h"
#include "console/dos/dos_path.h"
#include "batch/ordered_jobs.h"
#include "pictures/psf_font.h"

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
  return "Tincta: " + std::string(name) + ": " + std::string(message) + "\n";
}

std::string_view last_name(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The files named and found under the directories named, in order; what cannot be read
// or holds no text is said in `said`. False when an input cannot be read.
bool collect(const PictureBatch& batch, std::vector<Input>& inputs, std::string& said) {
  bool all_read = true;
  for (const std::string& name : batch.inputs) {
    if (!is_directory(name)) {
      inputs.push_back({name, std::string(last_name(name)), name});
      continue;
    }
    const int err = walk_tree(name, [&](const TreeEntry& entry) {
      const std::string shown = entry.path.empty() ? name : join_path(name, entry.path);
      switch (entry.kind) {
        case TreeEntry::Kind::kPassedOver:
          said +=
              line(shown, "not a regular file (" + std::string(entry.reason) + "), passed over");
          break;
        case TreeEntry::Kind::kUnreadable:
          said += line(shown, "cannot be read (" + std::string(entry.reason) + ")");
          all_read = false;
          break;
        case TreeEntry::Kind::kFile:
          inputs.push_back({shown, std::string(entry.path), shown});
          break;
      }
      return true;
    });
    if (err != 0) {
      said += line(name, "cannot be read (" + std::string(errno_reason(err)) + ")");
      all_read = false;
    }
  }
  return all_read;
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
  return (!target.empty() && target.back() == '/') || is_directory(target);
}

int run_picture_batch(const PictureBatch& batch) {
  std::vector<Input> inputs;
  std::string said;
  const bool all_read = collect(batch, inputs, said);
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

  std::atomic<bool> failed{!all_read};
  SystemClock clock;
  {
    OrderedJobs jobs(batch.jobs, [](Channel, std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), stderr);
    });
    for (const Input& input : inputs) {
      jobs.submit([&, input](JobOutput& out) {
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
  }
  return failed ? kBatchFailed : 0;
}

}  // namespace tincta
