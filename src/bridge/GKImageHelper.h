#pragma once
// Picture files in the writable folder: their names (name + ".gpj", whatever the content) and
// their type, decided by the first bytes, never by the extension.
#include <string>

class GKImageHelper {
 public:
  // Type codes of GetImageFileType.
  static constexpr int kNoImage = 0;
  static constexpr int kGif = 1;
  static constexpr int kPngOrJpeg = 2;

  // Writable folder + name + ".gpj".
  static std::string GetGKImagePath(const std::string& name);

  // More than 8 bytes starting with the PNG signature.
  static bool IsPngFile(const unsigned char* data, int len);
  // More than 4 bytes starting with FF D8.
  static bool IsJpgFile(const unsigned char* data, int len);
  static bool IsPngFile(const std::string& path);
  static bool IsJpgFile(const std::string& path);
  // The first 6 bytes are "GIF87a", "GIF89a" or "GIFVER".
  static bool IsGifFile(const std::string& path);
  static bool IsImageFileExist(const std::string& path);
  // kNoImage for a missing, empty or unknown file; kGif; kPngOrJpeg.
  static int GetImageFileType(const std::string& path);

  // Writes the bytes to GetGKImagePath(name); false (and nothing on disk) when len <= 0 or the
  // write fails.
  static bool SaveImageFileChar(const char* data, int len, const std::string& name);
  // The same to a full path. Safe on any thread: the file appears whole or not at all (a
  // failed write leaves an earlier file of that name untouched).
  static bool SaveImageFileTo(const char* data, int len, const std::string& fullPath);
};
