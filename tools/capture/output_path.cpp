// Output checks with the system's reason for each failure.
#include "output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string Reason(const std::string& what, int number) { return what + ": " + std::strerror(number); }

}  // namespace

bool CheckVideoOutput(const std::string& path, bool& created, std::string& error) {
  created = false;
  if (path == "-") {
    if (isatty(STDOUT_FILENO) == 1) {
      error = "standard output is a terminal; send the video to a file or a pipe (--video - > show.mp4)";
      return false;
    }
    return true;
  }
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file >= 0) {
    created = true;
  } else if (errno == EEXIST) {
    file = open(path.c_str(), O_WRONLY | O_CLOEXEC);  // replaced at the end, not before
  }
  if (file < 0) {
    error = Reason("cannot write " + path, errno);
    return false;
  }
  close(file);
  return true;
}

bool CheckStillsFolder(const std::string& folder, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    error = Reason("cannot make the folder " + folder, failure ? failure.value() : errno);
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    error = Reason("cannot write stills into " + folder, ENOTDIR);
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    error = Reason("cannot write stills into " + folder, errno);
    return false;
  }
  return true;
}

bool MakeScratchFolder(const std::string& output, std::string& folder, std::string& error) {
  std::string parent;
  if (output == "-") {
    const char* temporary = std::getenv("TMPDIR");
    parent = temporary && *temporary ? temporary : "/tmp";
  } else {
    parent = std::filesystem::path(output).parent_path().string();
    if (parent.empty()) parent = ".";
  }
  std::string pattern = parent + "/.quillmere-capture-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    error = Reason("cannot make a scratch folder in " + parent, errno);
    return false;
  }
  folder = name.data();
  return true;
}

void RemoveScratchFolder(const std::string& folder) {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}
