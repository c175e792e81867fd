#pragma once
// The engine's side of the Java entry: class floe.Engine (engine/java/floe/Engine.java) has two
// native methods. runLoop(String[] args), implemented here as Java_floe_Engine_runLoop, parses
// the same options as a desktop program and runs the registered Application on the calling
// Java thread until the loop ends, returning its exit status. backPressed(), from any thread,
// hands the platform's back key to the loop's next frame (AppLoop::backKey). A headless run on
// the virtual clock calls the class's static virtualTimeReached(double) before each frame (see
// AppLoop::setVirtualClockListener), on the same thread.
//
// The library that holds the Application owns JNI_OnLoad; it calls onJniLoad from there.
#include <jni.h>

namespace floe {
namespace app {

// Keeps the VM for JniHelper. Returns the JNI version the library needs, for JNI_OnLoad to
// return.
jint onJniLoad(JavaVM* vm);

}  // namespace app
}  // namespace floe

extern "C" JNIEXPORT jint JNICALL Java_floe_Engine_runLoop(JNIEnv* env, jclass cls,
                                                          jobjectArray args);

extern "C" JNIEXPORT void JNICALL Java_floe_Engine_backPressed(JNIEnv* env, jclass cls);
