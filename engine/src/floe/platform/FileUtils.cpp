/*
 * Finds, reads and writes files, and turns XML property lists into Value trees. Relative names for
 * reading are resolved below an asset root, those for writing below a writable folder, and a
 * relative name that climbs out of its base is refused; absolute names are used as given. Reads
 * load the whole file, and writes go to a temporary file that is then renamed over the target. The
 * asset root, writable path and app name are shared between threads under mutex_, which is
 * released before file contents are read or written. Failures are logged and reported as false or
 * an empty result.
 */
#include "floe/platform/FileUtils.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>

#include "floe/base/Base64.h"
#include "floe/base/Log.h"

namespace floe {
namespace {

namespace fs = std::filesystem;

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// Lets callers join paths by plain concatenation. An empty string becomes "/".
std::string withSlash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

std::string makeAbsolute(const std::string& p) {
  if (isAbsolute(p)) return p;
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  // If the working directory cannot be found, the relative path is returned unchanged.
  return ec ? p : abs.lexically_normal().string();
}

// Gives "/x" for "/x/y", "/" for "/x" and "." for a bare name, so the result is never empty.
std::string dirOf(const std::string& file) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// Lexical clean-up of a relative name; false when ".." would climb above its base. Built in
// place (every file a sound or picture names passes here).
bool normalizeRelative(const std::string& name, std::string& out) {
  out.clear();
  out.reserve(name.size());
  size_t pos = 0;
  // Takes one part between slashes per pass. For "a/./b/../c", out goes through "a", "a", "a/b",
  // "a" and "a/c". Empty parts are skipped, so doubled and trailing slashes vanish.
  while (pos <= name.size()) {
    size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    const size_t length = slash - pos;
    if (length == 2 && name.compare(pos, 2, "..") == 0) {
      // Nothing is left to step back over, so this ".." would leave the base. "a/.." is still
      // accepted and gives an empty result, meaning the base itself.
      if (out.empty()) return false;
      const size_t last = out.rfind('/');
      out.resize(last == std::string::npos ? 0 : last);
    } else if (length != 0 && !(length == 1 && name[pos] == '.')) {
      if (!out.empty()) out += '/';
      out.append(name, pos, length);
    }
    pos = slash + 1;
  }
  return true;
}

// Follows symbolic links, so st describes the target. False covers an empty path as well as any
// failure of stat.
bool statPath(const std::string& path, struct stat& st) {
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string existingAssetsBeside(const std::string& binary) {
  if (binary.empty()) return std::string();
  char resolved[PATH_MAX];
  // Resolves symbolic links first, so a program started through a link finds the folder beside its
  // real file.
  if (!::realpath(binary.c_str(), resolved)) return std::string();
  std::string dir = dirOf(resolved);
  std::string candidate = withSlash(dir == "/" ? "" : dir) + "assets";
  struct stat st;
  // Only an existing folder counts. An empty result tells the caller to try the next place.
  if (statPath(candidate, st) && S_ISDIR(st.st_mode)) return withSlash(candidate);
  return std::string();
}

std::string executablePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink does not add a terminating zero, so the length it returns sets the end of the string.
  return std::string(buf, static_cast<size_t>(n));
}

std::string engineLibraryPath() {
  Dl_info info;
  // Asks the dynamic loader which loaded file contains this function. That is the shared library
  // if the engine is built as one, otherwise the executable.
  if (::dladdr(reinterpret_cast<void*>(&FileUtils::getInstance), &info) && info.dli_fname) {
    return info.dli_fname;
  }
  return std::string();
}

// Tries the environment variable, then the folder beside the executable, then the one beside the
// engine library. The variable's path is taken without checking that it exists.
std::string discoverAssetRoot() {
  const char* env = std::getenv("FLOE_ASSET_ROOT");
  if (env && *env) return withSlash(makeAbsolute(env));
  std::string exe = executablePath();
  std::string root = existingAssetsBeside(exe);
  if (root.empty()) root = existingAssetsBeside(engineLibraryPath());
  if (root.empty()) {
    // The last resort is a path that may not exist, so the root is never empty and the search is
    // not repeated on later calls.
    root = withSlash(exe.empty() ? makeAbsolute("assets") : dirOf(exe) + "/assets");
    log("FileUtils: no assets folder beside the executable or the engine library; using %s",
        root.c_str());
  }
  return root;
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  struct passwd pw;
  struct passwd* result = nullptr;
  char buf[4096];
  // The text fields of pw point into buf, so the folder name must be copied into the returned
  // string before buf goes away.
  if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir) {
    return result->pw_dir;
  }
  return "/tmp";
}

std::string defaultWritablePath(const std::string& appName) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, and ".local/share" in the home folder is used. With the
  // app name "game" and the home folder "/home/u" the result is "/home/u/.local/share/game/".
  std::string base = (xdg && isAbsolute(xdg)) ? std::string(xdg) : homeDirectory() + "/.local/share";
  return withSlash(withSlash(base) + appName);
}

bool makeDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    struct stat st;
    // An error does not matter if the folder is there afterwards, for example because another
    // process made it at the same moment.
    if (statPath(path, st) && S_ISDIR(st.st_mode)) return true;
    log("FileUtils: cannot create folder %s: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped. A call
// interrupted by a signal is repeated. On failure errno is left for the caller to report; size 0
// succeeds without touching data.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// ---- property lists ----

struct PlistReader {
  // The reason for a failed parse. It stays empty after a success, which plistOfKind uses to tell
  // a broken list from a valid one of the wrong kind.
  std::string error;

  // Always returns false, so a reader can record the error and leave in one statement.
  bool fail(const pugi::xml_node& node, const std::string& what) {
    error = what + " (at byte " + std::to_string(node.offset_debug()) + ")";
    return false;
  }

  // Joins the text and CDATA pieces directly inside the node. A child element makes it return
  // false, with out possibly holding the text before it.
  static bool text(const pugi::xml_node& node, std::string& out) {
    out.clear();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        out += child.value();
      } else if (child.type() == pugi::node_element) {
        return false;
      }
    }
    return true;
  }

  static std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
  }

  bool integer(const pugi::xml_node& node, const std::string& raw, Value& out) {
    std::string s = trimmed(raw);
    const char* p = s.c_str();
    const char* end = p + s.size();
    bool negative = false;
    // The sign is read by hand because from_chars takes no leading plus, and no minus for an
    // unsigned type. The "0x" prefix below is likewise unknown to it.
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    int base = 10;
    // Needs at least one character after the prefix. A bare "0x" is read as decimal instead, stops
    // at the x and is rejected.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      base = 16;
      p += 2;
    }
    unsigned long long magnitude = 0;
    auto r = std::from_chars(p, end, magnitude, base);
    // Requires the whole text to be used up, so "12px" fails. A number with too many digits is
    // still consumed to its end and gets the range message below.
    if (p == end || r.ptr != end || r.ec == std::errc::invalid_argument) {
      return fail(node, "integer \"" + s + "\" is not a number");
    }
    if (r.ec == std::errc::result_out_of_range) return fail(node, "integer " + s + " is out of range");
    // Values that fit become int, larger ones double. 2147483647 is an int and 2147483648 a
    // double, while -2147483648 is still an int because the negative side reaches one further.
    if (!negative && magnitude <= static_cast<unsigned long long>(INT_MAX)) {
      out = Value(static_cast<int>(magnitude));
    } else if (negative && magnitude <= static_cast<unsigned long long>(INT_MAX) + 1) {
      // Negates in the wider type, since 2147483648 has no positive int form.
      out = Value(static_cast<int>(-static_cast<long long>(magnitude)));
    } else {
      // Beyond 2^53 a double can no longer hold each integer exactly, so the last digits may be
      // rounded.
      double d = static_cast<double>(magnitude);
      out = Value(negative ? -d : d);
    }
    return true;
  }

  bool real(const pugi::xml_node& node, const std::string& raw, Value& out) {
    std::string s = trimmed(raw);
    const char* p = s.c_str();
    const char* end = p + s.size();
    // from_chars does not accept a leading plus, so it is skipped here.
    if (p < end && *p == '+') ++p;
    double d = 0.0;
    auto r = std::from_chars(p, end, d);
    if (p == end || r.ptr != end || r.ec == std::errc::invalid_argument) {
      return fail(node, "real \"" + s + "\" is not a number");
    }
    // Overflow and underflow still name a number; Value's parser gives it strtod's result.
    out = r.ec == std::errc() ? Value(d) : Value(Value(s).asDouble());
    return true;
  }

  // Reads one element by its tag name and calls itself through dict and array. depth is the number
  // of containers around this element, 0 at the top.
  bool value(const pugi::xml_node& node, Value& out, int depth) {
    const char* name = node.name();
    std::string content;
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
      // Bounds the recursion, so a deeply nested list ends in an error and not in an exhausted
      // stack.
      if (depth >= FileUtils::kMaxPlistDepth) return fail(node, "containers nested too deeply");
      return std::strcmp(name, "dict") == 0 ? dict(node, out, depth + 1) : array(node, out, depth + 1);
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
      if (node.first_child().type() == pugi::node_element) return fail(node, "boolean with content");
      out = Value(name[0] == 't');
      return true;
    }
    // From here on only elements with plain text are valid, so nested elements are refused once
    // for all the kinds below.
    if (!text(node, content)) return fail(node, std::string("<") + name + "> holds elements");
    // A date is kept as its text and not checked.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
      out = Value(std::move(content));
      return true;
    }
    if (std::strcmp(name, "integer") == 0) return integer(node, content, out);
    if (std::strcmp(name, "real") == 0) return real(node, content, out);
    if (std::strcmp(name, "data") == 0) {
      // Long Base64 text is commonly wrapped and indented, so the white space is taken out before
      // decoding.
      std::string compact;
      compact.reserve(content.size());
      for (char c : content) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
      }
      std::vector<uint8_t> bytes;
      if (!base64Decode(compact, bytes)) return fail(node, "<data> is not Base64");
      // The bytes are stored as a string with an explicit length, so zero bytes inside survive.
      out = Value(std::string(bytes.begin(), bytes.end()));
      return true;
    }
    return fail(node, std::string("unknown element <") + name + ">");
  }

  bool dict(const pugi::xml_node& node, Value& out, int depth) {
    // Reads children in pairs, a key and then the next element as its value, passing over text and
    // other nodes between them. out is set only when all pairs were read.
    ValueMap map;
    pugi::xml_node child = node.first_child();
    for (;; child = child.next_sibling()) {
      while (child && child.type() != pugi::node_element) child = child.next_sibling();
      if (!child) break;
      if (std::strcmp(child.name(), "key") != 0) {
        return fail(child, std::string("<") + child.name() + "> in a dict where a key belongs");
      }
      std::string key;
      if (!text(child, key)) return fail(child, "<key> holds elements");
      pugi::xml_node valueNode = child.next_sibling();
      while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
      if (!valueNode) return fail(child, "key \"" + key + "\" has no value");
      Value v;
      // The inner call has already recorded the error, so it is passed up unchanged.
      if (!value(valueNode, v, depth)) return false;
      // A repeated key overwrites the earlier value, so the last one wins.
      map[std::move(key)] = std::move(v);
      // Moves on to the value, so that the loop's step continues behind it and does not read the
      // value as a key.
      child = valueNode;
    }
    out = Value(std::move(map));
    return true;
  }

  bool array(const pugi::xml_node& node, Value& out, int depth) {
    ValueVector vec;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      // Skips text between the entries. An array without elements gives an empty vector, not an
      // error.
      if (child.type() != pugi::node_element) continue;
      Value v;
      if (!value(child, v, depth)) return false;
      vec.push_back(std::move(v));
    }
    out = Value(std::move(vec));
    return true;
  }

  // The top-level value, or null with error set.
  Value parse(const uint8_t* data, size_t size) {
    Value result;
    if (!data || size == 0) {
      error = "no data";
      return result;
    }
    pugi::xml_document doc;
    // The extra flag keeps white space that is the only content of an element, so a string of one
    // blank stays a blank, while the indentation between elements is still dropped.
    pugi::xml_parse_result parsed =
        doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
      error = std::string("XML error: ") + parsed.description() + " (at byte " +
              std::to_string(parsed.offset) + ")";
      return result;
    }
    pugi::xml_node root = doc.document_element();
    // The <plist> wrapper is optional: without it the document's root element is read as the value
    // itself. Inside a wrapper only the first element counts.
    if (std::strcmp(root.name(), "plist") == 0) {
      pugi::xml_node top = root.first_child();
      while (top && top.type() != pugi::node_element) top = top.next_sibling();
      if (!top) {
        error = "empty <plist>";
        return result;
      }
      root = top;
    }
    Value v;
    // Returns the null result and not v, so a partly read value never gets out.
    if (!value(root, v, 0)) return result;
    return v;
  }
};

// The top-level value when it is of the wanted kind; otherwise null and a log line.
Value plistOfKind(const uint8_t* data, size_t size, const std::string& source, Value::Type kind) {
  PlistReader reader;
  Value v = reader.parse(data, size);
  if (v.getType() == kind) return v;
  // The list parsed without an error but its top level is of the other kind, so the message is
  // supplied here.
  if (reader.error.empty()) {
    reader.error = kind == Value::Type::MAP ? "top-level value is not a dict" : "top-level value is not an array";
  }
  log("FileUtils: malformed property list %s: %s", source.c_str(), reader.error.c_str());
  return Value();
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  // Never destroyed: worker threads still reading files at process exit must find it alive.
  static FileUtils* instance = new FileUtils();
  return instance;
}

// The caller must hold mutex_. The root is searched for on first use and then kept; an empty
// assetRoot_ means not searched yet.
const std::string& FileUtils::assetRootLocked() const {
  if (assetRoot_.empty()) assetRoot_ = discoverAssetRoot();
  return assetRoot_;
}

std::string FileUtils::getAssetRoot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return assetRootLocked();
}

void FileUtils::setAssetRoot(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty path clears the stored root, so the next use searches again. Any other path gets a
  // closing slash, which the concatenation in fullPathForFilename needs.
  assetRoot_ = path.empty() ? std::string() : withSlash(makeAbsolute(path));
}

// Returns an empty string when the name is refused or nothing exists there. A folder counts as
// existing, so callers that need a file must check the kind themselves.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return std::string();
  std::string path;
  if (isAbsolute(filename)) {
    path = filename;
  } else {
    std::string relative;
    if (!normalizeRelative(filename, relative)) {
      log("FileUtils: refused %s: it leaves the asset root", filename.c_str());
      return std::string();
    }
    // The lock must last until the root is copied into path, because root refers to the shared
    // string. It ends with this block, before the file system is asked.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string& root = assetRootLocked();
    path.reserve(root.size() + relative.size());
    path = root;
    path += relative;
  }
  struct stat st;
  return statPath(path, st) ? path : std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const {
  struct stat st;
  // An absolute name is its own full path: no copy of it.
  if (isAbsolute(filename)) return statPath(filename, st) && S_ISREG(st.st_mode);
  return statPath(fullPathForFilename(filename), st) && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirname) const {
  struct stat st;
  return statPath(fullPathForFilename(dirname), st) && S_ISDIR(st.st_mode);
}

// An empty result can mean an empty file or a failure; only the log tells them apart.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
  std::vector<uint8_t> data;
  std::string path = fullPathForFilename(filename);
  if (path.empty()) {
    log("FileUtils: file not found: %s", filename.c_str());
    return data;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    log("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
    return data;
  }
  struct stat st;
  // Checks the opened descriptor and not the path, so the test applies to the very file that is
  // read. Folders and devices are turned away.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log("FileUtils: %s is not a regular file", path.c_str());
    ::close(fd);
    return data;
  }
  // The size only saves reallocations. The loop reads to the end of the file, so a file that grew
  // in the meantime is not cut at the old size.
  data.reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      log("FileUtils: read error in %s: %s", path.c_str(), std::strerror(errno));
      // A read error discards what was read so far, so callers never get half a file.
      data.clear();
      break;
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  ::close(fd);
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::vector<uint8_t> data = getDataFromFile(filename);
  // Copies the bytes by range, so zero bytes are kept and no text encoding is applied.
  return std::string(data.begin(), data.end());
}

// Empty means the path was empty or refused. For a relative path, getWritablePath also creates the
// writable folder on the way.
std::string FileUtils::resolveWritePath(const std::string& path) const {
  if (path.empty()) return std::string();
  if (isAbsolute(path)) return path;
  std::string relative;
  // "a/.." is refused too: it does not climb out, but it names the writable folder itself and no
  // entry in it.
  if (!normalizeRelative(path, relative) || relative.empty()) {
    log("FileUtils: refused %s: it leaves the writable folder", path.c_str());
    return std::string();
  }
  return getWritablePath() + relative;
}

// Replaces the target in one step: readers see either the old content or the complete new one.
// Missing parent folders are created first.
bool FileUtils::writeDataToFile(const uint8_t* data, size_t size, const std::string& path) const {
  std::string target = resolveWritePath(path);
  if (target.empty()) {
    if (path.empty()) log("FileUtils: write to an empty path refused");
    return false;
  }
  // Reached by absolute paths only, as the clean-up of relative ones drops a closing slash.
  if (target.back() == '/') {
    log("FileUtils: cannot write %s: it names a folder", target.c_str());
    return false;
  }
  std::string dir = dirOf(target);
  if (!makeDirectories(dir)) return false;

  // Together with the process id, the counter gives each write its own temporary name, even when
  // several threads write the same target.
  static std::atomic<unsigned> counter{0};
  std::string base = target.substr(target.rfind('/') + 1);
  // The temporary file lies in the target's folder because rename works only within one file
  // system. For "/d/s.dat" and process 42 the first name is "/d/.s.dat.tmp-42-0".
  std::string temp = dir + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1));
  // O_EXCL makes the call fail if the name is already taken, so an existing file is never
  // overwritten here.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("FileUtils: cannot write %s: %s", target.c_str(), std::strerror(errno));
    return false;
  }
  // The data is flushed before the rename; otherwise a power cut could leave the final name on a
  // file whose content never reached the disk.
  bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
  // Saved at once, because close may change errno. Of several errors the first is the one
  // reported.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    log("FileUtils: cannot write %s: %s", target.c_str(), std::strerror(err));
    return false;
  }
  // Makes the rename itself durable; failure here does not undo the write.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
  return writeDataToFile(data.data(), data.size(), path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
  return writeDataToFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), path);
}

bool FileUtils::createDirectories(const std::string& path) const {
  std::string target = resolveWritePath(path);
  // An empty target has to stop here, since it stands for a refused path.
  return !target.empty() && makeDirectories(target);
}

bool FileUtils::removeFile(const std::string& path) const {
  std::string target = resolveWritePath(path);
  if (target.empty()) return false;
  // A file that is already gone counts as removed, so the call can be repeated.
  if (::unlink(target.c_str()) == 0 || errno == ENOENT) return true;
  log("FileUtils: cannot remove %s: %s", target.c_str(), std::strerror(errno));
  return false;
}

std::string FileUtils::getWritablePath() const {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copies the path under the lock and creates the folder after releasing it, so slow disk work
    // does not hold up other threads.
    path = writablePath_.empty() ? defaultWritablePath(appName_) : writablePath_;
  }
  // The result is not checked: the path is returned even if the folder could not be made, and a
  // later write then reports the error.
  makeDirectories(path);
  return path;
}

void FileUtils::setWritablePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty path goes back to the default folder, which is worked out from the app name on each
  // call.
  writablePath_ = path.empty() ? std::string() : withSlash(makeAbsolute(path));
}

std::string FileUtils::getAppName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return appName_;
}

void FileUtils::setAppName(const std::string& name) {
  // The name becomes one folder in the default writable path, so a slash or a dot name would point
  // somewhere else. A refused name leaves the old one in force.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    log("FileUtils: app name \"%s\" refused: it must be one plain folder name", name.c_str());
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Changes where later writes go, but only while no writable path has been set; files already
  // written are not moved.
  appName_ = name;
}

Value FileUtils::plistFromFile(const std::string& filename, Value::Type kind) const {
  // Tested first so that a missing file is logged as such; without this, the empty data would also
  // be reported as a malformed list.
  if (fullPathForFilename(filename).empty()) {
    log("FileUtils: property list not found: %s", filename.c_str());
    return Value();
  }
  std::vector<uint8_t> data = getDataFromFile(filename);
  return plistOfKind(data.data(), data.size(), filename, kind);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
  // The Value is a temporary, so its map is moved out of it. On failure plistFromFile hands over a
  // null Value after logging the reason.
  return std::move(plistFromFile(filename, Value::Type::MAP).asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
  return std::move(plistFromFile(filename, Value::Type::VECTOR).asValueVector());
}

ValueMap FileUtils::getValueMapFromData(const uint8_t* data, size_t size) const {
  // The text in brackets takes the place of a file name in the log.
  return std::move(plistOfKind(data, size, "(in memory)", Value::Type::MAP).asValueMap());
}

ValueMap FileUtils::getValueMapFromData(const std::vector<uint8_t>& data) const {
  return getValueMapFromData(data.data(), data.size());
}

ValueVector FileUtils::getValueVectorFromData(const uint8_t* data, size_t size) const {
  return std::move(plistOfKind(data, size, "(in memory)", Value::Type::VECTOR).asValueVector());
}

}  // namespace floe
