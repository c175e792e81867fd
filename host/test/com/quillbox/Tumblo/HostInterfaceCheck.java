package com.quillbox.Tumblo;

import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Checks AppActivity against the game's tables: every host method exists with its exact name,
 * JNI signature and static-ness, the native methods are exactly the callbacks, and (when given)
 * the JNI header generated from the class declares exactly those callbacks. Arguments: the
 * host-method table, the native table, optionally the generated header. Exit status 1 on any
 * difference, listed on stderr.
 */
public final class HostInterfaceCheck {
    private static final List<String> problems = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        if (args.length < 2) {
            System.err.println("usage: HostInterfaceCheck <host_methods.txt> <native_methods.txt> [header]");
            System.exit(2);
        }
        Class<?> c = Class.forName("com.quillbox.Tumblo.AppActivity", false, HostInterfaceCheck.class.getClassLoader());
        Map<String, String> hostTable = readTable(Path.of(args[0]));
        Map<String, String> nativeTable = readTable(Path.of(args[1]));

        for (Map.Entry<String, String> e : hostTable.entrySet()) {
            boolean wantStatic = e.getKey().startsWith("static ");
            String name = wantStatic ? e.getKey().substring(7) : e.getKey();
            Method found = null;
            for (Method m : c.getDeclaredMethods()) {
                if (m.getName().equals(name) && signature(m).equals(e.getValue())) found = m;
            }
            if (found == null) {
                List<String> others = new ArrayList<>();
                for (Method m : c.getDeclaredMethods()) if (m.getName().equals(name)) others.add(signature(m));
                problems.add("host method " + name + " " + e.getValue() + " is missing" + (others.isEmpty() ? "" : " (found " + others + ")"));
                continue;
            }
            if (Modifier.isStatic(found.getModifiers()) != wantStatic) {
                problems.add("host method " + name + " should " + (wantStatic ? "" : "not ") + "be static");
            }
            if (Modifier.isNative(found.getModifiers())) problems.add("host method " + name + " must not be native");
        }

        Map<String, String> natives = new LinkedHashMap<>();
        for (Method m : c.getDeclaredMethods()) {
            if (!Modifier.isNative(m.getModifiers())) continue;
            if (Modifier.isStatic(m.getModifiers())) problems.add("native " + m.getName() + " must be an instance method");
            if (natives.put(m.getName(), signature(m)) != null) problems.add("native " + m.getName() + " is overloaded");
        }
        for (Map.Entry<String, String> e : nativeTable.entrySet()) {
            String got = natives.get(e.getKey());
            if (got == null) problems.add("native " + e.getKey() + " " + e.getValue() + " is missing");
            else if (!got.equals(e.getValue())) problems.add("native " + e.getKey() + " has " + got + ", wants " + e.getValue());
        }
        for (String n : natives.keySet()) {
            if (!nativeTable.containsKey(n)) problems.add("native " + n + " is not a callback of the game");
        }

        if (args.length > 2) checkHeader(Path.of(args[2]), nativeTable);

        if (!problems.isEmpty()) {
            for (String p : problems) System.err.println("HostInterfaceCheck: " + p);
            System.exit(1);
        }
        System.out.println("HostInterfaceCheck: " + hostTable.size() + " host methods and " + nativeTable.size()
                + " natives match");
    }

    /** The exported names the generated header declares must be those of the native table. */
    private static void checkHeader(Path header, Map<String, String> nativeTable) throws IOException {
        String text = Files.readString(header, StandardCharsets.UTF_8);
        Matcher m = Pattern.compile("JNICALL\\s+Java_com_quillbox_Tumblo_AppActivity_(\\w+)").matcher(text);
        TreeSet<String> declared = new TreeSet<>();
        while (m.find()) declared.add(m.group(1));
        TreeSet<String> wanted = new TreeSet<>(nativeTable.keySet());
        if (!declared.equals(wanted)) {
            TreeSet<String> extra = new TreeSet<>(declared);
            extra.removeAll(wanted);
            TreeSet<String> missing = new TreeSet<>(wanted);
            missing.removeAll(declared);
            problems.add("header " + header + ": extra " + extra + ", missing " + missing);
        }
    }

    private static Map<String, String> readTable(Path file) throws IOException {
        Map<String, String> t = new LinkedHashMap<>();
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            String l = line.trim();
            if (l.isEmpty() || l.startsWith("#")) continue;
            int cut = l.lastIndexOf(' ');
            if (cut < 0) throw new IOException(file + ": bad line '" + line + "'");
            if (t.put(l.substring(0, cut).trim(), l.substring(cut + 1)) != null) {
                throw new IOException(file + ": '" + l + "' listed twice");
            }
        }
        return t;
    }

    static String signature(Method m) {
        StringBuilder sb = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) sb.append(descriptor(p));
        return sb.append(')').append(descriptor(m.getReturnType())).toString();
    }

    static String descriptor(Class<?> t) {
        if (t.isArray()) return "[" + descriptor(t.getComponentType());
        if (t == void.class) return "V";
        if (t == boolean.class) return "Z";
        if (t == byte.class) return "B";
        if (t == char.class) return "C";
        if (t == short.class) return "S";
        if (t == int.class) return "I";
        if (t == long.class) return "J";
        if (t == float.class) return "F";
        if (t == double.class) return "D";
        return "L" + t.getName().replace('.', '/') + ";";
    }
}
