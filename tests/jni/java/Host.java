package floe.jnitest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** On the class path. Loads Plugin through a loader of its own, as an application does. */
public final class Host {
  private Host() {}

  public static Object loadPlugin(String folder) throws Exception {
    URL[] path = {new File(folder).toURI().toURL()};
    ClassLoader loader = new URLClassLoader(path, Host.class.getClassLoader());
    return loader.loadClass("floe.jnitest.Plugin").getDeclaredConstructor().newInstance();
  }
}
