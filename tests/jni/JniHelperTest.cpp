// JniHelper in a real JVM. A process can create only one JVM, so every JNI case lives here.
#include "floe/platform/JniHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/LogCapture.h"
#include "support/TestLabels.h"

using floe::JniHelper;
using floe::JniMethodInfo;

namespace {

// Starts one JVM for the suite, loads a plugin class through a loader that the default lookup does
// not know, and hands that loader to JniHelper. The tests then call the plugin by name from the
// main thread and from a native worker, checking lookups, string conversion, refused arguments and
// thread detachment. The static VM, plugin reference and loader flag are set once and shared by
// the tests, so suite setup must succeed before a case can run.
constexpr const char* kPlugin = "floe/jnitest/Plugin";

TEST_LABELS(JniHelperTest, threading);

class JniHelperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The suite can be set up again in one process, for example with --gtest_repeat; the first VM
    // is then kept, since a second could not be created.
    if (vm_) return;
    // The options hold a bare pointer into this string, so it has to outlive the JNI_CreateJavaVM
    // call.
    std::string classPath = std::string("-Djava.class.path=") + FLOE_JNI_CLASSES + "/host";
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},  // leave the process's signals alone
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option the VM does not know makes creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
      vm_ = nullptr;
      return;
    }
    JniHelper::setJavaVM(vm_);

    // The plugin comes from a folder only Host's own loader knows about.
    jclass host = env->FindClass("floe/jnitest/Host");
    jmethodID load = host ? env->GetStaticMethodID(host, "loadPlugin",
                                                   "(Ljava/lang/String;)Ljava/lang/Object;")
                          : nullptr;
    jstring folder = JniHelper::newStringUTF8(env, std::string(FLOE_JNI_CLASSES) + "/plugin");
    // A failed lookup yields a null plugin rather than a crash, and SetUp turns that into a
    // readable failure for each test.
    jobject plugin = load ? env->CallStaticObjectMethod(host, load, folder) : nullptr;
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    if (plugin) {
      // A local reference is valid only on the thread that made it; the worker test uses plugin_
      // from another thread, so it must be global.
      plugin_ = env->NewGlobalRef(plugin);
      loaderCached_ = JniHelper::setClassLoaderFrom(plugin);
    }
    JniHelper::deleteLocalRef(env, plugin);
    JniHelper::deleteLocalRef(env, folder);
    JniHelper::deleteLocalRef(env, host);
  }

  void SetUp() override {
    ASSERT_NE(vm_, nullptr) << "the JVM did not start";
    ASSERT_NE(plugin_, nullptr) << "the test plugin class did not load";
    ASSERT_TRUE(loaderCached_);
  }

  // Runs a static String(String) method of the plugin on the calling thread.
  static std::string callStringMethod(const char* name, const std::string& argument) {
    JniMethodInfo m;
    // On success classID is a local reference that the caller must delete, as is done below. The
    // text "<missing>" keeps a failed lookup apart from a method that returned an empty string.
    if (!JniHelper::getStaticMethodInfo(m, kPlugin, name, "(Ljava/lang/String;)Ljava/lang/String;"))
      return "<missing>";
    jstring arg = JniHelper::newStringUTF8(m.env, argument);
    auto result = static_cast<jstring>(m.env->CallStaticObjectMethod(m.classID, m.methodID, arg));
    std::string text = JniHelper::jstring2string(m.env, result);
    JniHelper::deleteLocalRef(m.env, result);
    JniHelper::deleteLocalRef(m.env, arg);
    JniHelper::deleteLocalRef(m.env, m.classID);
    return text;
  }

  static int threadsNamed(const char* name) {
    JniMethodInfo m;
    if (!JniHelper::getStaticMethodInfo(m, kPlugin, "threadsNamed", "(Ljava/lang/String;)I"))
      return -1;
    jstring arg = JniHelper::newStringUTF8(m.env, name);
    int n = m.env->CallStaticIntMethod(m.classID, m.methodID, arg);
    JniHelper::deleteLocalRef(m.env, arg);
    JniHelper::deleteLocalRef(m.env, m.classID);
    return n;
  }

  static JavaVM* vm_;
  static jobject plugin_;
  static bool loaderCached_;
};

JavaVM* JniHelperTest::vm_ = nullptr;
jobject JniHelperTest::plugin_ = nullptr;
bool JniHelperTest::loaderCached_ = false;

TEST_F(JniHelperTest, WorkerThreadFindsApplicationMethodsThroughTheCachedLoader) {
  // The results start at values that fail the checks below. An ASSERT inside the worker's lambda
  // leaves only the lambda, so a worker that stops early still fails the test.
  bool plainFindClassFailed = false;
  bool pendingAfterPlainLookup = true;
  int sum = 0;
  std::string greeting;
  int attachedWhileRunning = -1;

  std::thread worker([&] {
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    // The premise: a native thread's own lookup cannot see the application's classes.
    jclass direct = env->FindClass(kPlugin);
    plainFindClassFailed = direct == nullptr;
    // The failed FindClass leaves an exception pending, and most JNI calls are not allowed until
    // it is cleared.
    env->ExceptionClear();
    JniHelper::deleteLocalRef(env, direct);
    pendingAfterPlainLookup = env->ExceptionCheck();

    JniMethodInfo add;
    if (JniHelper::getStaticMethodInfo(add, kPlugin, "add", "(II)I")) {
      sum = add.env->CallStaticIntMethod(add.classID, add.methodID, 40, 2);
      JniHelper::deleteLocalRef(add.env, add.classID);
    }
    JniMethodInfo greet;
    if (JniHelper::getMethodInfo(greet, kPlugin, "greet", "(Ljava/lang/String;)Ljava/lang/String;")) {
      jstring name = JniHelper::newStringUTF8(greet.env, "floe");
      auto text = static_cast<jstring>(greet.env->CallObjectMethod(plugin_, greet.methodID, name));
      greeting = JniHelper::jstring2string(greet.env, text);
      JniHelper::deleteLocalRef(greet.env, text);
      JniHelper::deleteLocalRef(greet.env, name);
      JniHelper::deleteLocalRef(greet.env, greet.classID);
    }
    attachedWhileRunning = threadsNamed("floe-native");
  });
  // Joining makes the worker's writes visible here and ensures the thread has ended before threads
  // are counted again.
  worker.join();

  EXPECT_TRUE(plainFindClassFailed);
  EXPECT_FALSE(pendingAfterPlainLookup);
  EXPECT_EQ(sum, 42);
  EXPECT_EQ(greeting, "hello, floe");
  EXPECT_EQ(attachedWhileRunning, 1);
  EXPECT_EQ(threadsNamed("floe-native"), 0) << "the worker is detached when it ends";
}

TEST_F(JniHelperTest, MissingClassesAndMethodsAreReportedWithoutAPendingException) {
  struct Case {
    const char* className;
    const char* method;
    const char* signature;
    bool isStatic;
  };
  const Case cases[] = {
      {kPlugin, "subtract", "(II)I", true},                 // no such method
      {kPlugin, "add", "(JJ)J", true},                      // wrong signature
      {kPlugin, "add", "(II)I", false},                     // static, looked up as instance
      {kPlugin, "farewell", "()Ljava/lang/String;", false}, // no such method
      {"floe/jnitest/Absent", "run", "()V", true},          // no such class
  };
  JNIEnv* env = JniHelper::getEnv();
  ASSERT_NE(env, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + "." + c.method + c.signature);
    // A fresh capture for each case, so messages from an earlier case cannot satisfy the checks on
    // class and method names.
    floe_test::LogCapture logs;
    JniMethodInfo info;
    // Seeding env with a live pointer means the null check below proves the failed lookup reset
    // it.
    info.env = env;  // a failed lookup must not leave stale fields behind
    bool found = c.isStatic ? JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature)
                            : JniHelper::getMethodInfo(info, c.className, c.method, c.signature);
    EXPECT_FALSE(found);
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logs.contains(c.className));
    EXPECT_TRUE(logs.contains(c.method));
  }
  // The VM is still usable afterwards.
  EXPECT_EQ(callStringMethod("echo", "still fine"), "still fine");
}

TEST_F(JniHelperTest, StringsCrossTheBoundaryAsRealUtf8) {
  struct Case {
    std::string text;
    std::string javaSees;  // UTF-16 units / code points
    std::string comesBack;
  };
  // Units and code points differ only for U+1F600, a surrogate pair in UTF-16: 2 units, 1 code
  // point. Bad bytes become U+FFFD per broken sequence: E4 B8 is a valid start cut short and gives
  // one, while A0 cannot follow ED, so ED A0 80 gives three. The embedded NUL needs the explicit
  // length 3, or the string would end after "a".
  const Case cases[] = {
      {"", "0/0", ""},
      {"plain", "5/5", "plain"},
      {"QB币", "3/3", "QB币"},
      {"\xF0\x9F\x98\x80", "2/1", "\xF0\x9F\x98\x80"},         // U+1F600, beyond U+FFFF
      {std::string("a\0b", 3), "3/3", std::string("a\0b", 3)},  // embedded NUL
      {"x\xFFy", "3/3", "x\xEF\xBF\xBDy"},                       // invalid byte → U+FFFD
      {"\xE4\xB8", "1/1", "\xEF\xBF\xBD"},                       // truncated sequence
      {"\xED\xA0\x80", "3/3", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
  };
  for (const Case& c : cases) {
    // Traces comesBack rather than text, because text may be invalid UTF-8 and would garble the
    // failure message.
    SCOPED_TRACE(c.comesBack);
    // describe checks the way into Java alone and echo the round trip, so a failure shows which
    // direction broke.
    EXPECT_EQ(callStringMethod("describe", c.text), c.javaSees);
    EXPECT_EQ(callStringMethod("echo", c.text), c.comesBack);
  }
  EXPECT_EQ(JniHelper::jstring2string(nullptr), "");
}

TEST_F(JniHelperTest, BadArgumentsAreRefused) {
  floe_test::LogCapture logs;
  EXPECT_FALSE(JniHelper::setClassLoaderFrom(nullptr));
  EXPECT_EQ(JniHelper::findClass(nullptr), nullptr);
  JniMethodInfo info;
  EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, kPlugin, nullptr, "()V"));
  // One capture spans the three refused calls, so this asks for at least one message among them,
  // not one from each.
  EXPECT_FALSE(logs.lines().empty());
  // The cached loader is untouched by the refused call.
  EXPECT_EQ(callStringMethod("echo", "ok"), "ok");
}

}  // namespace
