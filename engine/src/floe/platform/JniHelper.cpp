/*
 * Gives native code access to a Java VM: a JNIEnv for the calling thread, class and method
 * lookups, and string conversion between UTF-8 and Java's UTF-16. Nearly everything starts at
 * getEnv, which needs setJavaVM to have run and attaches a native thread on demand. Lookups go
 * through findClass, which prefers the class loader stored by setClassLoaderFrom and uses the VM's
 * own FindClass while none is stored. Java exceptions raised on the way are cleared by
 * takeException and reported in the log, so callers see failure as null or false.
 */
#include "floe/platform/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "floe/base/Log.h"

namespace floe {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Guards g_classLoader and g_loadClass, which are replaced together and must be read as a pair.
std::mutex g_loaderMutex;
jobject g_classLoader = nullptr;  // global reference
jmethodID g_loadClass = nullptr;

// Holds a non-null value only on threads that getEnv attached. Pthreads skips the destructor for
// null values, so threads the VM attached itself are never detached from here.
pthread_key_t g_detachKey;
pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;

// Runs when a thread that getEnv attached ends; the key's value is its VM.
void detachThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }
void makeDetachKey() { pthread_key_create(&g_detachKey, detachThread); }

constexpr char32_t kReplacement = 0xFFFD;

// Decodes standard UTF-8 by hand because JNI's NewStringUTF expects modified UTF-8, which writes
// zero and characters above U+FFFF differently. Malformed input never fails; it turns into
// replacement characters.
std::vector<jchar> utf8ToUtf16(const std::string& text) {
  std::vector<jchar> out;
  // An upper bound: a sequence gives no more units than it has bytes, four bytes giving two at
  // most.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    char32_t cp;
    size_t len;
    // Narrowing only the second byte is enough to reject overlong forms, surrogates and values
    // past U+10FFFF, so cp needs no range check afterwards.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      cp = b & 0x1F;
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      cp = b & 0x0F;
      len = 3;
      if (b == 0xE0) lo = 0xA0;  // overlong
      if (b == 0xED) hi = 0x9F;  // UTF-16 surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      cp = b & 0x07;
      len = 4;
      if (b == 0xF0) lo = 0x90;  // overlong
      if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
      out.push_back(static_cast<jchar>(kReplacement));
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      unsigned char c = s[i + k];
      if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (k < len) {
      // A broken sequence is one replacement; decoding resumes at the byte that broke it.
      out.push_back(static_cast<jchar>(kReplacement));
      // k is at least 1 here, so the loop advances. For E2 82 41, k stops at 2: one replacement is
      // written and 41 is then decoded as "A".
      i += k;
      continue;
    }
    i += len;
    if (cp >= 0x10000) {
      // Splits into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
      // whose low ten bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<jchar>(cp));
    }
  }
  return out;
}

// Expects a code point that is not a surrogate; utf16ToUtf8 replaces those first. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string utf16ToUtf8(const jchar* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    // The bound is tested before s[i + 1] is read, so a high surrogate at the very end falls to
    // the next branch and is replaced like any unpaired one.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

// Clears a pending exception and describes it ("" when none was pending).
std::string takeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return std::string();
  jthrowable thrown = env->ExceptionOccurred();
  // Must come before the calls below: JNI forbids most functions while an exception is pending.
  env->ExceptionClear();
  std::string text = "a Java exception";
  if (thrown) {
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
      auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
      if (!env->ExceptionCheck() && description) text = JniHelper::jstring2string(env, description);
      if (description) env->DeleteLocalRef(description);
    }
    // Drops whatever GetMethodID or toString itself threw; the generic text then stands as the
    // description.
    env->ExceptionClear();
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
  }
  return text;
}

// ClassLoader.loadClass wants "java.lang.String" where FindClass wants "java/lang/String".
std::string dotted(const char* className) {
  std::string name(className);
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

// On success info holds a local reference to the class, which the caller must delete, and an env
// valid only on this thread. On failure info stays reset.
bool lookUp(JniMethodInfo& info, const char* className, const char* methodName,
            const char* signature, bool isStatic) {
  info = JniMethodInfo{};
  const char* kind = isStatic ? "static method" : "method";
  if (!className || !methodName || !signature) {
    log("JniHelper: %s lookup without a class, name or signature", kind);
    return false;
  }
  JNIEnv* env = JniHelper::getEnv();
  if (!env) return false;
  jclass cls = JniHelper::findClass(className);
  if (!cls) {
    log("JniHelper: %s %s.%s%s: class not found", kind, className, methodName, signature);
    return false;
  }
  jmethodID method = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                              : env->GetMethodID(cls, methodName, signature);
  // A failed lookup leaves an exception pending, so it is cleared before anything else uses env.
  std::string thrown = takeException(env);
  if (!method) {
    log("JniHelper: %s %s.%s%s not found%s%s", kind, className, methodName, signature,
        thrown.empty() ? "" : ": ", thrown.c_str());
    env->DeleteLocalRef(cls);
    return false;
  }
  info.env = env;
  info.classID = cls;
  info.methodID = method;
  return true;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

JNIEnv* JniHelper::getEnv() {
  JavaVM* vm = g_vm.load();
  if (!vm) {
    log("JniHelper: no Java VM has been set");
    return nullptr;
  }
  JNIEnv* env = nullptr;
  // Succeeds for threads already attached, whether by Java or by an earlier call here; only
  // JNI_EDETACHED leads on to attaching.
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  if (status != JNI_EDETACHED) {
    log("JniHelper: GetEnv failed (%d)", static_cast<int>(status));
    return nullptr;
  }
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("floe-native"), nullptr};
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, other JDK headers as void**.
  status = vm->AttachCurrentThread(&env, &args);
#else
  status = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
  if (status != JNI_OK || !env) {
    log("JniHelper: cannot attach this thread to the Java VM (%d)", static_cast<int>(status));
    return nullptr;
  }
  pthread_once(&g_detachKeyOnce, makeDetachKey);
  // Arms detachThread for this thread; the stored VM is what it receives when the thread ends.
  pthread_setspecific(g_detachKey, vm);
  return env;
}

// FindClass on a natively attached thread has no Java caller to take a loader from and so misses
// application classes. Storing the loader of an application object lets findClass work on any
// thread.
bool JniHelper::setClassLoaderFrom(jobject object) {
  JNIEnv* env = getEnv();
  if (!env) return false;
  if (!object) {
    log("JniHelper: no object to take the class loader from");
    return false;
  }
  jclass objectClass = env->GetObjectClass(object);
  jclass classClass = env->FindClass("java/lang/Class");
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  jmethodID getClassLoader =
      classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                 : nullptr;
  jmethodID loadClass =
      loaderClass
          ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
          : nullptr;
  jobject loader = nullptr;
  if (objectClass && getClassLoader && loadClass) {
    loader = env->CallObjectMethod(objectClass, getClassLoader);
  }
  // A null loader without an exception is possible too: getClassLoader returns null for bootstrap
  // classes such as java.lang.String.
  std::string thrown = takeException(env);
  bool ok = loader != nullptr;
  if (ok) {
    // The local reference ends with this call, while the stored loader must outlive it and serve
    // other threads.
    jobject global = env->NewGlobalRef(loader);
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    if (g_classLoader) env->DeleteGlobalRef(g_classLoader);
    g_classLoader = global;
    g_loadClass = loadClass;
  } else {
    log("JniHelper: cannot take the class loader of the object%s%s",
        thrown.empty() ? " (it has none)" : ": ", thrown.c_str());
  }
  deleteLocalRef(env, loader);
  deleteLocalRef(env, loaderClass);
  deleteLocalRef(env, classClass);
  deleteLocalRef(env, objectClass);
  return ok;
}

// Returns a local reference that the caller owns, or null with the reason logged and no exception
// left pending.
jclass JniHelper::findClass(const char* className) {
  if (!className || !*className) {
    log("JniHelper: findClass without a name");
    return nullptr;
  }
  JNIEnv* env = getEnv();
  if (!env) return nullptr;
  jobject loader = nullptr;
  jmethodID loadClass = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    if (g_classLoader) {
      // A local reference of its own keeps the loader alive once the lock is released, even if
      // setClassLoaderFrom deletes the global one meanwhile. Java's loadClass then runs without
      // the mutex held.
      loader = env->NewLocalRef(g_classLoader);
      loadClass = g_loadClass;
    }
  }
  std::string thrown;
  if (loader) {
    jstring name = newStringUTF8(env, dotted(className));
    jobject found = name ? env->CallObjectMethod(loader, loadClass, name) : nullptr;
    thrown = takeException(env);
    deleteLocalRef(env, name);
    deleteLocalRef(env, loader);
    if (found) return static_cast<jclass>(found);
  } else {
    jclass found = env->FindClass(className);
    thrown = takeException(env);
    if (found) return found;
  }
  log("JniHelper: class %s not found%s%s", className, thrown.empty() ? "" : ": ", thrown.c_str());
  return nullptr;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
  return lookUp(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
  return lookUp(info, className, methodName, signature, false);
}

// Copies UTF-16 units and converts them here, since GetStringUTFChars would return modified UTF-8.
// A null env or text, or a failed read, gives an empty string.
std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
  if (!env || !text) return std::string();
  jsize length = env->GetStringLength(text);
  std::vector<jchar> chars(static_cast<size_t>(length > 0 ? length : 0));
  if (!chars.empty()) env->GetStringRegion(text, 0, length, chars.data());
  std::string thrown = takeException(env);
  if (!thrown.empty()) {
    log("JniHelper: cannot read a Java string: %s", thrown.c_str());
    return std::string();
  }
  return utf16ToUtf8(chars.data(), chars.size());
}

std::string JniHelper::jstring2string(jstring text) {
  if (!text) return std::string();
  return jstring2string(getEnv(), text);
}

// The result is a local reference for the caller to delete; null means failure, already logged.
jstring JniHelper::newStringUTF8(JNIEnv* env, const std::string& text) {
  if (!env) return nullptr;
  std::vector<jchar> chars = utf8ToUtf16(text);
  // jsize is a signed 32-bit type, so a larger count would not survive the cast below.
  if (chars.size() > static_cast<size_t>(INT32_MAX)) {
    log("JniHelper: a text of %zu bytes is too long for a Java string", text.size());
    return nullptr;
  }
  // data() of an empty vector may be null, so an empty text passes a valid pointer with length 0.
  static const jchar kNone = 0;
  jstring result = env->NewString(chars.empty() ? &kNone : chars.data(),
                                  static_cast<jsize>(chars.size()));
  std::string thrown = takeException(env);
  if (!result || !thrown.empty()) {
    log("JniHelper: cannot make a Java string%s%s", thrown.empty() ? "" : ": ", thrown.c_str());
    deleteLocalRef(env, result);
    return nullptr;
  }
  return result;
}

// Returns true when an exception was found and cleared, so a caller can use it as the failure test
// after a Java call.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
  if (!env) return false;
  std::string thrown = takeException(env);
  if (thrown.empty()) return false;
  log("JniHelper: %s: %s", context ? context : "Java exception", thrown.c_str());
  return true;
}

}  // namespace floe
