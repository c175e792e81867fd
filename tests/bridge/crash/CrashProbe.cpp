// libtumblo_crash_probe: the crash report check's native side (java/.../itest/CrashReportCheck).
// It links libtumblo.so and makes a fault happen inside that library's own code, through a bad
// object handed to one of its functions; nothing here is part of the product's exports.
#include <jni.h>

#include <string>

#include "floe/base/Ref.h"
#include "floe/platform/FileUtils.h"
#include "logger.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_itest_CrashReportCheck_enableCrashReport(
    JNIEnv* env, jclass, jstring folder) {
  const char* chars = env->GetStringUTFChars(folder, nullptr);
  std::string path = chars ? chars : "";
  env->ReleaseStringUTFChars(folder, chars);
  if (!path.empty() && path.back() != '/') path += '/';
  floe::FileUtils::getInstance()->setWritablePath(path);
  logger_enableCrashReport();
}

JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_itest_CrashReportCheck_faultInLibrary(JNIEnv*,
                                                                                      jclass) {
  // Ref::retain writes through the object pointer: the store faults in libtumblo.so's code.
  floe::Ref* volatile wild = reinterpret_cast<floe::Ref*>(16);
  wild->retain();
}

}  // extern "C"
