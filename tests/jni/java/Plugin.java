package floe.jnitest;

/** Visible only through the loader Host made, never through the system class loader. */
public final class Plugin {
  private final String greeting = "hello";

  public static int add(int a, int b) {
    return a + b;
  }

  public String greet(String name) {
    return greeting + ", " + name;
  }

  /** UTF-16 units and code points, to show what Java received. */
  public static String describe(String s) {
    return s.length() + "/" + s.codePointCount(0, s.length());
  }

  public static String echo(String s) {
    return s;
  }

  public static int threadsNamed(String name) {
    int n = 0;
    for (Thread t : Thread.getAllStackTraces().keySet()) {
      if (t.getName().equals(name)) n++;
    }
    return n;
  }
}
