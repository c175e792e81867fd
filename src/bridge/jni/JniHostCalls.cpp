// The host calls over JNI: each looks up the running activity through its static
// "getIntance" and calls one instance method on it. Anything missing (no VM, class, method or
// activity) or a Java exception leaves the call without effect: queries answer false, 0 or "".
#include "bridge/JniHostCalls.h"

#include <jni.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/jni/JniHostMethodTable.h"
#include "floe/base/Log.h"
#include "floe/platform/JniHelper.h"

namespace {

using floe::JniHelper;
using floe::JniMethodInfo;

// JNI's slash form of the class name. The getter and the instance methods are both looked up in
// this class, so moving the activity to another Java package means changing this string.
constexpr char kHostClass[] = "com/quillbox/Tumblo/AppActivity";

// The getter's Java return type.
struct JavaObject {};

// There is no general definition, so a parameter or return type without a specialisation stops the
// build instead of producing a wrong signature. Supporting a new type also takes an add overload
// in Arguments or a result branch in callHost.
template <typename T>
struct JniCode;
template <>
struct JniCode<void> {
  static constexpr char text[] = "V";
};
template <>
struct JniCode<bool> {
  static constexpr char text[] = "Z";
};
template <>
struct JniCode<int> {
  static constexpr char text[] = "I";
};
template <>
struct JniCode<std::string> {
  static constexpr char text[] = "Ljava/lang/String;";
};
// A JNI lookup compares the return type too, so the Java getter has to be declared as returning
// Object; one declared with the activity's own class would not be found.
template <>
struct JniCode<JavaObject> {
  static constexpr char text[] = "Ljava/lang/Object;";
};

// Strips reference and const, so that a Text parameter finds the std::string code.
template <typename T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

// sizeof counts the terminating zero of the code, which is taken off here: "I" gives 1 and
// "Ljava/lang/String;" gives 18.
template <typename T>
constexpr std::size_t codeLength() {
  return sizeof(JniCode<Plain<T>>::text) - 1;
}

// Copies the text without its terminating zero and leaves the index just past the last character,
// so that calls can follow one another. Running past the array during constant evaluation is a
// compile error.
template <std::size_t N>
constexpr void append(std::array<char, N>& out, std::size_t& at, const char* text) {
  while (*text) out[at++] = *text++;
}

template <typename F>
struct JniSignature;
template <typename R, typename... A>
struct JniSignature<R(A...)> {
  // Two for the parentheses, then the codes of the parameters and of the result. For void(int,
  // Text) that is 2 + 1 + 18 + 1 = 22, the length of "(ILjava/lang/String;)V". The leading zero in
  // the fold lets an empty parameter list sum to 0.
  static constexpr std::size_t kLength = 2 + (std::size_t{0} + ... + codeLength<A>()) +
                                         codeLength<R>();
  static constexpr std::array<char, kLength + 1> make() {
    // One element more than the text and filled with zeros: the parts take exactly kLength
    // characters, so the last zero stays as the terminator that JNI needs.
    std::array<char, kLength + 1> out{};
    std::size_t at = 0;
    out[at++] = '(';
    (append(out, at, JniCode<Plain<A>>::text), ...);
    out[at++] = ')';
    append(out, at, JniCode<Plain<R>>::text);
    return out;
  }
  // Built at compile time with static storage, so the pointer handed out by signatureOf stays
  // valid for the whole run and can sit in the constexpr table.
  static constexpr std::array<char, kLength + 1> value = make();
};

template <typename F>
constexpr const char* signatureOf() {
  return JniSignature<F>::value.data();
}

// The HostMethod constructor looks the getter up through this row, so the table shows the same
// name and signature that are used at run time. The signature comes out as "()Ljava/lang/Object;".
constexpr JniHostMethodRow kGetInstance{"getIntance", signatureOf<JavaObject()>(), true};

// The getter, then every method of the host interface table, with the signature of its
// Jni* function's C++ type: a call cannot pass arguments other than those it looks up.
constexpr JniHostMethodRow kHostMethods[] = {
    kGetInstance,
#define TUMBLO_HOST_METHOD_ROW(forwarder, jni, java, result, params, args) \
  {#java, signatureOf<decltype(jni)>(), false},
#define TUMBLO_AD_METHOD_ROW(jni, java, result, params, args) \
  {#java, signatureOf<decltype(jni)>(), false},
    TUMBLO_HOST_CALLS(TUMBLO_HOST_METHOD_ROW) TUMBLO_AD_CALLS(TUMBLO_AD_METHOD_ROW)
#undef TUMBLO_HOST_METHOD_ROW
#undef TUMBLO_AD_METHOD_ROW
};

// The activity and one of its methods, for one call.
class HostMethod {
 public:
  // Makes two lookups: the static getter for the activity, then the instance method. method_ is
  // set last, so a return at an earlier step leaves it null and found() answers false.
  HostMethod(const char* name, const char* signature) {
    JniMethodInfo getter;
    if (!JniHelper::getStaticMethodInfo(getter, kHostClass, kGetInstance.name,
                                        kGetInstance.signature)) {
      return;
    }
    env_ = getter.env;
    // A local reference to the activity is taken for each call and not kept, so a later call asks
    // again and gets whatever the getter returns then.
    activity_ = env_->CallStaticObjectMethod(getter.classID, getter.methodID);
    // Released before the result is examined, so the early return below does not leak it; JNI
    // permits DeleteLocalRef while an exception is pending.
    env_->DeleteLocalRef(getter.classID);
    // The exception test stands first so that a pending exception is cleared even when the result
    // is null.
    if (JniHelper::clearException(env_, "AppActivity.getIntance") || !activity_) {
      floe::log("host call %s: no running activity", name);
      return;
    }
    // Done before the instance method is looked up, so that a loader stored now is in place for
    // that lookup.
    cacheClassLoader();
    JniMethodInfo info;
    if (!JniHelper::getMethodInfo(info, kHostClass, name, signature)) return;
    // The method ID stays valid for as long as the class is loaded and does not depend on this
    // local reference.
    info.env->DeleteLocalRef(info.classID);
    method_ = info.methodID;
  }
  // Runs after failed lookups as well: both members are null if the getter was not found, and the
  // activity is released even when its method was not found.
  ~HostMethod() { JniHelper::deleteLocalRef(env_, activity_); }
  HostMethod(const HostMethod&) = delete;
  HostMethod& operator=(const HostMethod&) = delete;

  bool found() const { return method_ != nullptr; }
  JNIEnv* env() const { return env_; }
  jobject activity() const { return activity_; }
  jmethodID method() const { return method_; }

 private:
  // The first activity seen gives the loader through which host threads find our classes.
  void cacheClassLoader() {
    // Shared by all calls on all threads. It is set only after setClassLoaderFrom succeeds, so a
    // failure is tried again by the next call; two threads arriving together may both do the work
    // before either stores true.
    static std::atomic<bool> cached{false};
    if (!cached.load(std::memory_order_acquire) && JniHelper::setClassLoaderFrom(activity_)) {
      cached.store(true, std::memory_order_release);
    }
  }

  // A JNIEnv and local references belong to the thread that obtained them, so a HostMethod has to
  // be used and destroyed on the thread that made it.
  JNIEnv* env_ = nullptr;
  jobject activity_ = nullptr;
  jmethodID method_ = nullptr;
};

// The call's arguments as jvalues; the strings it made are deleted, in argument order, when it
// goes away.
class Arguments {
 public:
  explicit Arguments(JNIEnv* env) : env_(env) {}
  ~Arguments() {
    for (jstring s : strings_) JniHelper::deleteLocalRef(env_, s);
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  void add(int v) {
    jvalue j;
    j.i = static_cast<jint>(v);
    values_.push_back(j);
  }
  // The separate overload keeps a bool out of the int one: for signature code Z, JNI reads the z
  // member of the jvalue, not i.
  void add(bool v) {
    jvalue j;
    j.z = v ? JNI_TRUE : JNI_FALSE;
    values_.push_back(j);
  }
  void add(const std::string& v) {
    jstring s = JniHelper::newStringUTF8(env_, v);
    // A failed string still takes its place in both vectors, which keeps later arguments in
    // position, but complete_ stays false from then on and callHost gives up the call, so Java
    // does not receive a null in place of the text.
    if (!s) complete_ = false;
    strings_.push_back(s);
    jvalue j;
    j.l = s;
    values_.push_back(j);
  }
  bool complete() const { return complete_; }
  const jvalue* data() const { return values_.empty() ? nullptr : values_.data(); }

 private:
  JNIEnv* env_;
  std::vector<jvalue> values_;
  std::vector<jstring> strings_;
  bool complete_ = true;
};

template <typename R, typename... A>
R callHost(const char* name, const char* signature, const A&... args) {
  // Made before jargs and therefore destroyed after it: the strings go first, the activity last.
  HostMethod host(name, signature);
  // R() is false, 0 or an empty string, and for void it makes this a plain return.
  if (!host.found()) return R();
  JNIEnv* env = host.env();
  Arguments jargs(env);
  (jargs.add(args), ...);
  if (!jargs.complete()) {
    floe::log("host call %s: a text argument could not be passed; not called", name);
    return R();
  }
  if constexpr (std::is_void_v<R>) {
    // The forms ending in A take a jvalue array, so C++ promotion of variadic arguments plays no
    // part. Clearing afterwards keeps a Java exception from staying pending into the next JNI
    // call.
    env->CallVoidMethodA(host.activity(), host.method(), jargs.data());
    JniHelper::clearException(env, name);
  } else if constexpr (std::is_same_v<R, bool>) {
    const jboolean result = env->CallBooleanMethodA(host.activity(), host.method(), jargs.data());
    // After an exception the returned value means nothing, so it is dropped for the default.
    if (JniHelper::clearException(env, name)) return false;
    return result != JNI_FALSE;
  } else if constexpr (std::is_same_v<R, int>) {
    const jint result = env->CallIntMethodA(host.activity(), host.method(), jargs.data());
    if (JniHelper::clearException(env, name)) return 0;
    return static_cast<int>(result);
  } else {
    // A result type that has a JniCode but no branch above is stopped here at compile time.
    static_assert(std::is_same_v<R, std::string>);
    jobject result = env->CallObjectMethodA(host.activity(), host.method(), jargs.data());
    if (JniHelper::clearException(env, name)) return std::string();
    std::string text = JniHelper::jstring2string(env, static_cast<jstring>(result));
    JniHelper::deleteLocalRef(env, result);
    return text;
  }
}

// One call of the Java method `name`, with the parameters of the C++ function type F (the
// arguments are converted to them).
template <typename F>
class HostCall;
template <typename R, typename... P>
class HostCall<R(P...)> {
 public:
  explicit HostCall(const char* name) : name_(name) {}
  R operator()(P... args) const { return callHost<R>(name_, signatureOf<R(P...)>(), args...); }

 private:
  const char* name_;
};

}  // namespace

const JniHostMethodRow* jniHostMethodTable(std::size_t& count) {
  count = sizeof(kHostMethods) / sizeof(kHostMethods[0]);
  return kHostMethods;
}

#define TUMBLO_DEFINE_HOST_CALL(forwarder, jni, java, result, params, args) \
  result jni params { return HostCall<decltype(jni)>(#java) args; }
#define TUMBLO_DEFINE_AD_CALL(jni, java, result, params, args) \
  result jni params { return HostCall<decltype(jni)>(#java) args; }
TUMBLO_HOST_CALLS(TUMBLO_DEFINE_HOST_CALL)
TUMBLO_AD_CALLS(TUMBLO_DEFINE_AD_CALL)
#undef TUMBLO_DEFINE_HOST_CALL
#undef TUMBLO_DEFINE_AD_CALL
