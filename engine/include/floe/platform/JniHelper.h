#pragma once
// The engine's door to the Java side: keeps the JavaVM, gives each thread its JNIEnv (attaching
// native threads and detaching them when they end), and finds application classes from any
// thread through the class loader cached at load time (a native thread's own FindClass only
// sees the system classes). Nothing here throws or leaves a Java exception pending.
#include <jni.h>

#include <string>

namespace floe {

// What a method lookup yields. classID is a local reference of the calling thread: delete it
// (info.env->DeleteLocalRef(info.classID)) when done.
struct JniMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;
  jmethodID methodID = nullptr;
};

class JniHelper {
 public:
  // From JNI_OnLoad (or a test that created the VM).
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();

  // The calling thread's environment, attaching the thread when needed (it is then detached
  // automatically when the thread ends). Null, with a log line, when there is no VM.
  static JNIEnv* getEnv();

  // Caches the class loader of `object`'s class (an activity or any application object); call
  // it on a thread where that class is known, typically at load time. False when it fails.
  static bool setClassLoaderFrom(jobject object);

  // Slash-separated name ("com/example/Main"). A local reference, or null with a log line.
  // Uses the cached loader, or the thread's FindClass while none is cached.
  static jclass findClass(const char* className);

  // False, with a log line naming the class and the method, when either is missing.
  static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                  const char* methodName, const char* signature);
  static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                            const char* signature);

  // Real UTF-8 both ways (JNI's own "modified UTF-8" differs for characters beyond U+FFFF and
  // for NUL). Malformed UTF-8 and lone surrogates become U+FFFD. A null jstring gives "".
  static std::string jstring2string(JNIEnv* env, jstring text);
  static std::string jstring2string(jstring text);
  // A local reference, null when the environment cannot make one.
  static jstring newStringUTF8(JNIEnv* env, const std::string& text);

  static void deleteLocalRef(JNIEnv* env, jobject ref) {
    if (env && ref) env->DeleteLocalRef(ref);
  }
  // Logs and clears a pending exception; true when there was one.
  static bool clearException(JNIEnv* env, const char* context);
};

}  // namespace floe
