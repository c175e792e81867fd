// The native methods of com.quillbox.Tumblo.AppActivity. They run on whatever thread the host
// uses: each only converts its arguments and hands them on; the real work is queued to the
// main thread by the facade (or by GKADSHelper for ad events).
#include <jni.h>

#include <string>

#include "ads/GKADSHelper.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/HostInterface.h"
#include "floe/app/EngineJni.h"
#include "floe/core/Director.h"
#include "floe/platform/JniHelper.h"
#include "shell/AppDelegate.h"

namespace {

// Real UTF-8; a null String is empty.
std::string utf8(JNIEnv* env, jstring s) { return floe::JniHelper::jstring2string(env, s); }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  // Registered now, so floe.Engine.runLoop finds the game's application.
  AppDelegate::createApplication();
  // Made here, before the host can call a native method: an answer or a notification that
  // comes before the engine runs must find these singletons, not build them on a host thread.
  floe::Director::getInstance();
  GKIosAndroid::GetInstance();
  GKAndroidCpp::toIns();
  GKADSHelper::GetInstance();
  return floe::app::onJniLoad(vm);
}

// Every answer and notification of the host interface table: read the arguments, hand them to
// GKAndroidCpp on this (host) thread.
#define TUMBLO_ANSWER_ENTRY_POINT(java, forwarder, facade, shape)                               \
  JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_##java TUMBLO_SHAPE(shape,        \
                                                                                  JNI_PARAMS) { \
    GKAndroidCpp::toIns()->forwarder TUMBLO_SHAPE(shape, FROM_JNI);                             \
  }
#define TUMBLO_NOTIFICATION_ENTRY_POINT(name, shape)                                            \
  JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_##name TUMBLO_SHAPE(shape,        \
                                                                                  JNI_PARAMS) { \
    GKAndroidCpp::toIns()->name TUMBLO_SHAPE(shape, FROM_JNI);                                  \
  }
TUMBLO_HOST_ANSWERS(TUMBLO_ANSWER_ENTRY_POINT)
TUMBLO_HOST_NOTIFICATIONS(TUMBLO_NOTIFICATION_ENTRY_POINT)
#undef TUMBLO_ANSWER_ENTRY_POINT
#undef TUMBLO_NOTIFICATION_ENTRY_POINT

// The ad networks' events go to GKADSHelper, which queues them to the main thread itself.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_ADSEventBack(JNIEnv* env, jobject,
                                                                         jstring event) {
  GKADSHelper::GetInstance()->adsEventBack(utf8(env, event));
}

}  // extern "C"
