// libtumblo_bridge_probe: lets the integration test (java/.../itest) make the game's facade send
// asynchronous requests while libtumblo.so runs under the reference host. It links that very
// library, so the facade, the engine and the JNI layer it drives are the product's own; only
// the moment of the request and the report of the answer are the test's.
//
// Requests are queued to the engine's main thread (the only door into game state); each answer
// is reported, on the thread its callback runs on, to BridgeProbe.answered(what, ok, value).
#include <jni.h>

#include <string>

#include "bridge/GKIosAndroid.h"
#include "floe/app/AppLoop.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"

namespace {

JavaVM* g_vm = nullptr;
jclass g_probe = nullptr;  // global reference
jmethodID g_answered = nullptr;

bool remember(JNIEnv* env, jclass probe) {
  if (g_answered) return true;
  if (env->GetJavaVM(&g_vm) != JNI_OK) return false;
  g_probe = static_cast<jclass>(env->NewGlobalRef(probe));
  g_answered = env->GetStaticMethodID(g_probe, "answered",
                                      "(Ljava/lang/String;ZLjava/lang/String;)V");
  return g_answered != nullptr;
}

void report(const char* what, bool ok, const std::string& value) {
  JNIEnv* env = nullptr;
  if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
  jstring jwhat = env->NewStringUTF(what);
  // The value goes back as bytes turned into a String by Java's own UTF-8 decoder, so the test
  // compares what the game holds, not what JNI's modified UTF-8 would make of it.
  jbyteArray bytes = env->NewByteArray(static_cast<jsize>(value.size()));
  env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(value.size()),
                          reinterpret_cast<const jbyte*>(value.data()));
  jclass stringClass = env->FindClass("java/lang/String");
  jmethodID make = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
  jstring charset = env->NewStringUTF("UTF-8");
  jobject text = env->NewObject(stringClass, make, bytes, charset);
  env->CallStaticVoidMethod(g_probe, g_answered, jwhat, ok ? JNI_TRUE : JNI_FALSE, text);
  if (env->ExceptionCheck()) env->ExceptionDescribe();
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(charset);
  env->DeleteLocalRef(stringClass);
  env->DeleteLocalRef(bytes);
  env->DeleteLocalRef(jwhat);
}

std::string utf8(JNIEnv* env, jstring s) {
  jclass stringClass = env->GetObjectClass(s);
  jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
  jstring charset = env->NewStringUTF("UTF-8");
  auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(s, getBytes, charset));
  std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
  env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()),
                          reinterpret_cast<jbyte*>(&out[0]));
  env->DeleteLocalRef(bytes);
  env->DeleteLocalRef(charset);
  env->DeleteLocalRef(stringClass);
  return out;
}

void onMainThread(std::function<void()> work) {
  floe::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

}  // namespace

extern "C" {

// What the main menu asks for right after it slides in.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_itest_BridgeProbe_refreshUserBrief(JNIEnv* env,
                                                                                 jclass probe) {
  if (!remember(env, probe)) return;
  onMainThread([] {
    GKIosAndroid::GetInstance()->QBAsyncRefreshUserBrief([](bool ok, const FreshUserBrief& b) {
      report("brief", ok, std::to_string(b.credit));
    });
  });
}

// Stores a text on the platform and, from the store's callback, reads it back.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_itest_BridgeProbe_storeAndReadBack(
    JNIEnv* env, jclass probe, jstring key, jstring value) {
  if (!remember(env, probe)) return;
  onMainThread([k = utf8(env, key), v = utf8(env, value)] {
    GKIosAndroid::GetInstance()->QBAsyncSetUserKV(k, v, [k](bool ok, const std::string& stored) {
      report("set", ok, stored);
      GKIosAndroid::GetInstance()->QBAsyncGetUserKV(
          k, [](bool ok, const std::string& read) { report("get", ok, read); });
    });
  });
}

JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_itest_BridgeProbe_endLoop(JNIEnv*, jclass) {
  floe::AppLoop::quit();
}

}  // extern "C"
