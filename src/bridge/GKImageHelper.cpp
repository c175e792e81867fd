/*
 * Names, recognises and stores picture files. The type checks read a short head of the file and
 * compare it with known signatures, so a file whose name ends in ".gpj" may hold PNG, JPEG or GIF
 * data. Saving goes through a temporary file and a rename, and both save methods end in
 * SaveImageFileTo, which GKHttpRequest also calls from its worker thread.
 */
#include "bridge/GKImageHelper.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "shell/GKGameHelper.h"

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// Enough to type a file; its length is taken from the file itself.
constexpr size_t kHeadBytes = 16;

// bytes holds at most 16 bytes while size is that of the whole file: a 40,000-byte picture gives
// 16 and 40,000. Code must not index bytes by size.
struct FileHead {
  std::vector<unsigned char> bytes;
  long long size = 0;
};

// The first bytes and the size of a file; size 0 when it cannot be read.
FileHead readHead(const std::string& path) {
  FileHead head;
  const std::string full = floe::FileUtils::getInstance()->fullPathForFilename(path);
  // Opening at the end makes tellg return the file size; the seek back to 0 must come before the
  // read.
  std::ifstream in(full.empty() ? path : full, std::ios::binary | std::ios::ate);
  if (!in) return head;
  const std::streamoff size = in.tellg();
  if (size <= 0) return head;
  in.seekg(0);
  head.bytes.resize(static_cast<size_t>(std::min<std::streamoff>(size, kHeadBytes)));
  in.read(reinterpret_cast<char*>(head.bytes.data()),
          static_cast<std::streamsize>(head.bytes.size()));
  // A short read discards everything, so a size above 0 guarantees that the head is filled.
  if (in.gcount() != static_cast<std::streamsize>(head.bytes.size())) return FileHead{};
  head.size = size;
  return head;
}

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, which still passes the
// minimum-length tests, where a negative number would fail them.
int lengthOf(const FileHead& head) {
  return head.size > 0x7fffffff ? 0x7fffffff : static_cast<int>(head.size);
}

}  // namespace

std::string GKImageHelper::GetGKImagePath(const std::string& name) {
  return GKGameHelper::GetInstance()->getWriteFilePath() + name + ".gpj";
}

bool GKImageHelper::IsPngFile(const unsigned char* data, int len) {
  // The length test comes first and protects the comparison. For a file, len above 8 means that
  // the head holds at least 9 bytes, enough for the 8 compared.
  return data && len > 8 && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

bool GKImageHelper::IsJpgFile(const unsigned char* data, int len) {
  return data && len > 4 && data[0] == 0xFF && data[1] == 0xD8;
}

bool GKImageHelper::IsPngFile(const std::string& path) {
  const FileHead head = readHead(path);
  return head.size > 0 && IsPngFile(head.bytes.data(), lengthOf(head));
}

bool GKImageHelper::IsJpgFile(const std::string& path) {
  const FileHead head = readHead(path);
  return head.size > 0 && IsJpgFile(head.bytes.data(), lengthOf(head));
}

bool GKImageHelper::IsGifFile(const std::string& path) {
  const std::string full = floe::FileUtils::getInstance()->fullPathForFilename(path);
  FILE* file = std::fopen(full.empty() ? path.c_str() : full.c_str(), "rb");
  if (!file) return false;
  char magic[6];
  const size_t got = std::fread(magic, 1, sizeof magic, file);
  std::fclose(file);
  if (got != sizeof magic) return false;
  return std::memcmp(magic, "GIFVER", 6) == 0 || std::memcmp(magic, "GIF87a", 6) == 0 ||
         std::memcmp(magic, "GIF89a", 6) == 0;
}

bool GKImageHelper::IsImageFileExist(const std::string& path) {
  return floe::FileUtils::getInstance()->isFileExist(path);
}

// PNG and JPEG are tested on one head and share a code; only when both fail does IsGifFile open
// the file again.
int GKImageHelper::GetImageFileType(const std::string& path) {
  if (!IsImageFileExist(path)) return kNoImage;
  const FileHead head = readHead(path);
  if (head.size <= 0) return kNoImage;
  if (IsPngFile(head.bytes.data(), lengthOf(head))) return kPngOrJpeg;
  if (IsJpgFile(head.bytes.data(), lengthOf(head))) return kPngOrJpeg;
  return IsGifFile(path) ? kGif : kNoImage;
}

bool GKImageHelper::SaveImageFileChar(const char* data, int len, const std::string& name) {
  if (len <= 0) return false;
  return SaveImageFileTo(data, len, GetGKImagePath(name));
}

bool GKImageHelper::SaveImageFileTo(const char* data, int len, const std::string& fullPath) {
  if (!data || len <= 0) return false;
  // Written beside the target and renamed over it, so a reader never sees half a picture.
  static std::atomic<unsigned> counter{0};
  // The counter gives concurrent writers of one target separate files, such as ".part0" and
  // ".part1", so their bytes cannot mix.
  const std::string temp = fullPath + ".part" + std::to_string(counter.fetch_add(1));
  bool written = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(data, len);
      // Closing flushes the buffer, so the stream state is read afterwards; otherwise a full disk
      // could go unnoticed.
      out.close();
      written = !out.fail();
    }
  }
  if (written && std::rename(temp.c_str(), fullPath.c_str()) == 0) return true;
  floe::log("could not write the picture file %s", fullPath.c_str());
  // Reached after a failed write or a failed rename; either way the partial file is removed.
  std::remove(temp.c_str());
  return false;
}
