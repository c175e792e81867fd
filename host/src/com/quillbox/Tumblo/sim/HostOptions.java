package com.quillbox.Tumblo.sim;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.TreeSet;

/**
 * How the desktop host runs: its data folder and the simulation's knobs, read from system
 * properties ("tumblo.data", "tumblo.latency", ...) and then from command-line arguments, which
 * win. The options of the engine's runner are collected unchanged for the engine.
 */
public final class HostOptions {
    public static final String USAGE = String.join("\n",
            "options of the desktop host (system property in brackets):",
            "  --data DIR           data folder of the simulated service (tumblo.data)",
            "  --latency MS         delay of every platform answer, 0 = at once (tumblo.latency, 200)",
            "  --ui-delay MS        delay of the platform's screens: login, player search (tumblo.uiDelay, 3 x latency)",
            "  --seed N             seed of every simulated choice; also the engine's seed (tumblo.seed)",
            "  --language xx        language the platform reports, e.g. zh-CN or en (tumblo.language, from LANG)",
            "  --time-scale F       simulated seconds per real second, 0 freezes time (tumblo.timeScale, 1)",
            "  --start-time SEC     simulated clock at start, in Unix seconds (tumblo.startTime)",
            "  --zone ZONE          time zone of the simulated service, e.g. UTC (tumblo.zone, the system's)",
            "  --coins N            coin balance of a new player (tumblo.coins, 100)",
            "  --ranking-after N    scores to submit before the ranking opens (tumblo.rankingAfter, 3)",
            "  --answer-delay SEC   every challenged player answers SEC simulated seconds after the player's",
            "                       score (tumblo.answerDelay; unset: most answer, 1 to 20 minutes later)",
            "  --drop-answers A,B   never deliver these answers, by native method name, e.g. QBAsyncRankListCallback:",
            "                       a platform that loses requests (tumblo.dropAnswers)",
            "  --library PATH       the game's native library (tumblo.library; else loadLibrary(\"tumblo\"))",
            "passed to the engine: --headless (tumblo.headless=true), --script FILE, --size WxH, --assets DIR,",
            "  --real-time (headless: script time no faster than real time and the platform answers on its own",
            "  thread after its latency in real time, as in play; without it a headless run times every answer",
            "  on the engine's virtual clock, the same on any machine), --software, --no-vsync");

    public Path dataDir;
    public int latencyMs = 200;
    /** Null: three times the latency. */
    public Integer uiDelayMs;
    /** Null: the seed stored in the data folder (random when the folder was made). */
    public Long seed;
    public String language;
    public double timeScale = 1.0;
    /** Null: the real time, or the saved simulated time if that is later. */
    public Long startTimeSeconds;
    /** Null: the system's zone. */
    public String zone;
    public int startCoins = 100;
    public int rankingAfter = 3;
    /** Null: a challenged simulated player may answer, after a random delay; else all answer after this. */
    public Integer answerDelaySeconds;
    /** Native callback names whose answers the platform never delivers. */
    public Set<String> dropAnswers = new TreeSet<>();
    public String library;
    public boolean headless;
    public String script;
    public String size;
    public String assets;
    public boolean software;
    public boolean noVsync;
    public boolean realTime;

    /**
     * Headless without --real-time: the engine runs on its virtual clock, and so do the
     * platform's latency and every delayed answer (Dispatcher.onVirtualClock).
     */
    public boolean onVirtualClock() {
        return (headless || script != null) && !realTime;
    }

    public int uiDelay() {
        return uiDelayMs != null ? uiDelayMs : latencyMs * 3;
    }

    /** Options for a test or an embedding: no properties read, data in the given folder. */
    public static HostOptions forFolder(Path dataDir) {
        HostOptions o = new HostOptions();
        o.dataDir = dataDir;
        o.language = "en";
        return o;
    }

    /** Properties first, then the arguments. IllegalArgumentException names what is wrong. */
    public static HostOptions parse(String[] args, Properties props, Map<String, String> env) {
        HostOptions o = new HostOptions();
        String v;
        if ((v = props.getProperty("tumblo.data")) != null) o.dataDir = Path.of(v);
        if ((v = props.getProperty("tumblo.latency")) != null) o.latencyMs = nonNegativeInt("tumblo.latency", v);
        if ((v = props.getProperty("tumblo.uiDelay")) != null) o.uiDelayMs = nonNegativeInt("tumblo.uiDelay", v);
        if ((v = props.getProperty("tumblo.seed")) != null) o.seed = seed("tumblo.seed", v);
        if ((v = props.getProperty("tumblo.language")) != null) o.language = language("tumblo.language", v);
        if ((v = props.getProperty("tumblo.timeScale")) != null) o.timeScale = timeScale("tumblo.timeScale", v);
        if ((v = props.getProperty("tumblo.startTime")) != null) o.startTimeSeconds = startTime("tumblo.startTime", v);
        if ((v = props.getProperty("tumblo.zone")) != null) o.zone = v;
        if ((v = props.getProperty("tumblo.coins")) != null) o.startCoins = nonNegativeInt("tumblo.coins", v);
        if ((v = props.getProperty("tumblo.rankingAfter")) != null) o.rankingAfter = nonNegativeInt("tumblo.rankingAfter", v);
        if ((v = props.getProperty("tumblo.answerDelay")) != null) o.answerDelaySeconds = nonNegativeInt("tumblo.answerDelay", v);
        if ((v = props.getProperty("tumblo.dropAnswers")) != null) o.dropAnswers = callbackNames("tumblo.dropAnswers", v);
        if ((v = props.getProperty("tumblo.library")) != null) o.library = v;
        if ((v = props.getProperty("tumblo.headless")) != null) o.headless = Boolean.parseBoolean(v);

        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            switch (a) {
                case "--headless": o.headless = true; break;
                case "--software": o.software = true; break;
                case "--no-vsync": o.noVsync = true; break;
                case "--real-time": o.realTime = true; break;
                case "--data": o.dataDir = Path.of(value(args, ++i, a)); break;
                case "--latency": o.latencyMs = nonNegativeInt(a, value(args, ++i, a)); break;
                case "--ui-delay": o.uiDelayMs = nonNegativeInt(a, value(args, ++i, a)); break;
                case "--seed": o.seed = seed(a, value(args, ++i, a)); break;
                case "--language": o.language = language(a, value(args, ++i, a)); break;
                case "--time-scale": o.timeScale = timeScale(a, value(args, ++i, a)); break;
                case "--start-time": o.startTimeSeconds = startTime(a, value(args, ++i, a)); break;
                case "--zone": o.zone = value(args, ++i, a); break;
                case "--coins": o.startCoins = nonNegativeInt(a, value(args, ++i, a)); break;
                case "--ranking-after": o.rankingAfter = nonNegativeInt(a, value(args, ++i, a)); break;
                case "--answer-delay": o.answerDelaySeconds = nonNegativeInt(a, value(args, ++i, a)); break;
                case "--drop-answers": o.dropAnswers = callbackNames(a, value(args, ++i, a)); break;
                case "--library": o.library = value(args, ++i, a); break;
                case "--script": o.script = value(args, ++i, a); break;
                case "--size": o.size = value(args, ++i, a); break;
                case "--assets": o.assets = value(args, ++i, a); break;
                default: throw new IllegalArgumentException("unknown option '" + a + "'");
            }
        }
        if (o.zone != null) {
            try {
                java.time.ZoneId.of(o.zone);
            } catch (java.time.DateTimeException e) {
                throw new IllegalArgumentException("--zone: unknown time zone '" + o.zone + "'");
            }
        }
        if (o.language == null) o.language = languageFromEnvironment(env);
        if (o.dataDir == null) o.dataDir = defaultDataDir(env);
        return o;
    }

    /** The engine's arguments: the runner's options, the seed, the language, its own data folder. */
    public List<String> engineArgs() {
        List<String> a = new ArrayList<>();
        if (headless) a.add("--headless");
        if (script != null) {
            a.add("--script");
            a.add(script);
        }
        if (size != null) {
            a.add("--size");
            a.add(size);
        }
        if (assets != null) {
            a.add("--assets");
            a.add(assets);
        }
        if (software) a.add("--software");
        if (noVsync) a.add("--no-vsync");
        if (realTime) a.add("--real-time");
        if (seed != null) {
            a.add("--seed");
            // The engine takes an unsigned 32-bit seed.
            a.add(Long.toString(seed & 0xFFFFFFFFL));
        }
        a.add("--language");
        a.add(language);
        a.add("--data");
        a.add(gameDataDir().toString());
        return a;
    }

    /** The game's own writable folder, inside the host's data folder. */
    public Path gameDataDir() {
        return dataDir.resolve("game");
    }

    /**
     * The system's language, as programs on the desktop choose theirs: the first entry of the
     * LANGUAGE priority list ("zh_CN:en"), else LC_ALL, LC_MESSAGES, LANG. "zh_CN.UTF-8" gives
     * "zh_CN"; an unset, C or POSIX locale gives "en".
     */
    public static String languageFromEnvironment(Map<String, String> env) {
        String list = env.get("LANGUAGE");
        if (list != null) {
            for (String entry : list.split(":")) {
                if (entry.isEmpty()) continue;
                if (entry.matches("[A-Za-z0-9_-]+")) return entry;
                break;
            }
        }
        for (String name : new String[] {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            String v = env.get(name);
            if (v == null || v.isEmpty()) continue;
            int cut = v.length();
            for (char c : new char[] {'.', '@'}) {
                int at = v.indexOf(c);
                if (at >= 0 && at < cut) cut = at;
            }
            String code = v.substring(0, cut);
            if (code.equals("C") || code.equals("POSIX") || code.isEmpty()) return "en";
            if (code.matches("[A-Za-z0-9_-]+")) return code;
            return "en";
        }
        return "en";
    }

    private static Path defaultDataDir(Map<String, String> env) {
        String xdg = env.get("XDG_DATA_HOME");
        if (xdg != null && !xdg.isEmpty()) return Path.of(xdg, "tumblo-host");
        String home = env.getOrDefault("HOME", System.getProperty("user.home", "."));
        return Path.of(home, ".local", "share", "tumblo-host");
    }

    private static String value(String[] args, int i, String option) {
        if (i >= args.length) throw new IllegalArgumentException(option + " needs a value");
        return args[i];
    }

    private static int nonNegativeInt(String option, String v) {
        try {
            int n = Integer.parseInt(v.trim());
            if (n >= 0) return n;
        } catch (NumberFormatException ignored) {
            // reported below
        }
        throw new IllegalArgumentException(option + " wants a whole number of 0 or more, not '" + v + "'");
    }

    private static long seed(String option, String v) {
        try {
            return Long.parseLong(v.trim());
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(option + " wants a whole number, not '" + v + "'");
        }
    }

    private static double timeScale(String option, String v) {
        try {
            double d = Double.parseDouble(v.trim());
            if (d >= 0 && d <= 1e7 && Double.isFinite(d)) return d;
        } catch (NumberFormatException ignored) {
            // reported below
        }
        throw new IllegalArgumentException(option + " wants a factor from 0 to 10000000, not '" + v + "'");
    }

    private static long startTime(String option, String v) {
        try {
            long t = Long.parseLong(v.trim());
            // The game reads times as 32-bit ints.
            if (t > 0 && t < Integer.MAX_VALUE) return t;
        } catch (NumberFormatException ignored) {
            // reported below
        }
        throw new IllegalArgumentException(option + " wants Unix seconds between 1 and 2147483646, not '" + v + "'");
    }

    private static Set<String> callbackNames(String option, String v) {
        Set<String> names = new TreeSet<>();
        for (String name : v.split(",")) {
            String n = name.trim();
            if (n.isEmpty()) continue;
            if (!n.matches("[A-Za-z][A-Za-z0-9_]{0,80}")) {
                throw new IllegalArgumentException(option + " wants native method names separated by commas, not '" + v + "'");
            }
            names.add(n);
        }
        return names;
    }

    private static String language(String option, String v) {
        if (v.matches("[A-Za-z0-9_-]{1,35}")) return v;
        throw new IllegalArgumentException(option + " wants a code such as zh-CN or en, not '" + v + "'");
    }

    @Override
    public String toString() {
        return String.format(Locale.ROOT, "data=%s latency=%dms uiDelay=%dms seed=%s language=%s timeScale=%s",
                dataDir, latencyMs, uiDelay(), seed, language, timeScale);
    }
}
