package com.quillbox.Tumblo.sim;

import java.io.IOException;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.ZoneId;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Random;
import java.util.Set;
import java.util.logging.Logger;

/**
 * The simulated QB platform behind the desktop host: accounts, coins, the weekly ranking with its
 * awards, challenges with wagers, simulated players, ads, pictures, sharing and push scheduling.
 *
 * <p>Requests take the game's request id and return at once; their answers leave from the
 * dispatcher's worker after the latency, computed when they leave (as a server would). Queries
 * answer at once from the current state. All state is guarded by this object's monitor; the
 * worker also moves the simulation on (opponents answering, challenges running out, challenges
 * arriving, the weekly settlement) once a second and before every answer.
 */
public final class PlatformService {
    public static final int GAME_ID = 1024;
    public static final String VERSION = "1.0.0-desktop";
    static final int MAX_CHALLENGES = 40;
    static final int MAX_RUNNING_RECEIVED = 5;
    static final long INCOMING_SLOT_SECONDS = 3 * 3600;
    static final int KV_MAX_KEYS = 256;
    static final int KV_MAX_KEY = 128;
    static final int KV_MAX_VALUE = 64 * 1024;
    static final int MANIFESTO_MAX = 200;
    static final long SHARE_MAX_BYTES = 32L << 20;
    /** A simulated opponent who answers an invitation does so this long after the player's score. */
    static final long ANSWER_MIN_SECONDS = 60;
    static final long ANSWER_MAX_SECONDS = 20 * 60;
    private static final Logger LOG = Logger.getLogger("tumblo.host");

    private static final String[] MANIFESTOS = {
        "Beat this if you can!", "来挑战我吧！", "My blocks never fall.", "Bet you can't top this.", "冰块都听我的",
    };
    // {game id, English name, Chinese name, English description, Chinese description}
    private static final String[][] GAMES = {
        {"2001", "Snowball Run", "雪球快跑", "Roll downhill and grow.", "一路滚下山，越滚越大。"},
        {"2002", "Pengu Pop", "企鹅泡泡", "Pop bubbles with a penguin.", "和小企鹅一起戳泡泡。"},
        {"2003", "Ice Fisher", "冰洞钓鱼", "Fish through the ice.", "在冰面上凿洞钓鱼。"},
        {"2004", "Glacier Golf", "冰川高尔夫", "Golf on sliding ice.", "在滑溜溜的冰上打球。"},
    };

    private final HostOptions options;
    private final Path dataDir;
    private final Path stateFile;
    private final Path sharedDir;
    private final Path controlFile;
    /** What the control file's "back" hands to the activity: its back key, not a native callback. */
    public static final String BACK_KEY = "onBackPressed";
    private final Pictures pictures;
    private final Dispatcher dispatcher;
    private final SimClock clock;
    private final Ranking ranking;
    private final ImageFetcher fetcher;
    private final ServiceState s;
    private final long seed;
    private final AdNetwork yumiBanner = new AdNetwork("yumi banner", AdNetwork.Kind.BANNER);
    private final AdNetwork yumiInterstitial = new AdNetwork("yumi interstitial", AdNetwork.Kind.INTERSTITIAL);
    private final AdNetwork admobBanner = new AdNetwork("admob banner", AdNetwork.Kind.BANNER);
    private final AdNetwork admobInterstitial = new AdNetwork("admob interstitial", AdNetwork.Kind.INTERSTITIAL);
    private final AdNetwork vungleVideo = new AdNetwork("vungle video", AdNetwork.Kind.VIDEO);

    // In memory only: tokens that let a later "hide" cancel a screen still on its way.
    private int loginToken;
    private int userCenterToken;
    private int lbsToken;
    private int lbsCount;
    private int adCount;
    private long clockOffsetMillis;
    private boolean dirty;
    private boolean saveQueued;
    private int liveScore;

    /** Messages produced under the lock, handed to the game after it is released. */
    private static final class Outbox {
        final List<Object[]> items = new ArrayList<>();

        void send(String callback, Object... args) {
            Object[] item = new Object[args.length + 1];
            item[0] = callback;
            System.arraycopy(args, 0, item, 1, args.length);
            items.add(item);
        }
    }

    private interface Work {
        void run(Outbox out);
    }

    public PlatformService(HostOptions options, Deliverer sink) {
        this(options, sink, null);
    }

    /** With a clock of the caller's (tests); null: real time, sped up by the options' factor. */
    public PlatformService(HostOptions options, Deliverer sink, SimClock clock) {
        this.options = options;
        this.dataDir = options.dataDir.toAbsolutePath();
        this.stateFile = dataDir.resolve("state.json");
        this.sharedDir = dataDir.resolve("shared");
        this.controlFile = dataDir.resolve("control.txt");
        this.pictures = new Pictures(dataDir.resolve("pictures"));
        this.fetcher = new ImageFetcher(dataDir.resolve("cache"));
        this.dispatcher = new Dispatcher(sink);
        ZoneId zone = options.zone != null ? ZoneId.of(options.zone) : ZoneId.systemDefault();
        this.ranking = new Ranking(zone);
        try {
            Files.createDirectories(dataDir);
        } catch (IOException e) {
            LOG.warning("the data folder " + dataDir + " cannot be made: " + e.getMessage());
        }
        this.s = ServiceState.load(stateFile, options.startCoins, options.seed);
        this.seed = options.seed != null ? options.seed : s.seed;
        if (clock == null) {
            long base = options.startTimeSeconds != null ? options.startTimeSeconds * 1000L
                    : Math.max(System.currentTimeMillis(), s.lastSimMillis);
            clock = new SimClock.Scaled(base, options.timeScale);
        }
        this.clock = clock;
        pictures.ensure();
        synchronized (this) {
            long now = now();
            if (s.lastIncomingSlot < 0) s.lastIncomingSlot = Math.floorDiv(now, INCOMING_SLOT_SECONDS);
            maybeOpenRanking(now);
            if (s.loggedIn) seedChallengeHistory(now);
            dirty = true;
        }
        saveNow();
    }

    /** Moves the simulation on once a second and answers the control file. */
    public void startTicking() {
        dispatcher.every(1000, this::tickOnWorker);
    }

    public Dispatcher dispatcher() {
        return dispatcher;
    }

    public Path dataDir() {
        return dataDir;
    }

    /** Stops the worker and writes the state. */
    public void shutdown() {
        dispatcher.shutdown();
        fetcher.shutdown();
        synchronized (this) {
            dirty = true;
        }
        saveNow();
    }

    private synchronized long now() {
        return Math.floorDiv(clock.nowMillis() + clockOffsetMillis, 1000L);
    }

    private long latency() {
        return options.latencyMs;
    }

    // ------------------------------------------------------------------ the worker's frame

    private void soon(long delayMs, Work work) {
        dispatcher.post(delayMs, () -> runNow(work));
    }

    private void runNow(Work work) {
        Outbox out = new Outbox();
        synchronized (this) {
            catchUp(out, now());
            work.run(out);
        }
        for (Object[] item : out.items) {
            Object[] args = new Object[item.length - 1];
            System.arraycopy(item, 1, args, 0, args.length);
            dispatcher.deliver((String) item[0], args);
        }
        saveNow();
    }

    /** Moves the simulation to now, on the worker; for tests that drive a manual clock. */
    public void tick() {
        dispatcher.post(0, this::tickOnWorker);
    }

    private void tickOnWorker() {
        runNow(out -> {});
        readControlFile();
    }

    private void requestSave() {
        synchronized (this) {
            dirty = true;
            if (saveQueued) return;
            saveQueued = true;
        }
        dispatcher.post(0, this::saveNow);
    }

    private void saveNow() {
        String json;
        synchronized (this) {
            saveQueued = false;
            if (!dirty) return;
            dirty = false;
            s.lastSimMillis = clock.nowMillis() + clockOffsetMillis;
            json = s.toJson();
        }
        try {
            ServiceState.write(stateFile, json);
        } catch (IOException e) {
            LOG.warning("the platform state cannot be saved to " + stateFile + ": " + e.getMessage());
            synchronized (this) {
                dirty = true;
            }
        }
    }

    // ------------------------------------------------------------------ device and misc queries

    public String versionString() {
        return VERSION;
    }

    public synchronized String deviceId() {
        return s.deviceId;
    }

    public String language() {
        return options.language;
    }

    public int timeZone() {
        return ranking.utcOffsetHours(now());
    }

    public String writeFilePath() {
        Path dir = options.gameDataDir().toAbsolutePath();
        try {
            Files.createDirectories(dir);
        } catch (IOException e) {
            LOG.warning("the game's folder " + dir + " cannot be made: " + e.getMessage());
        }
        return dir.toString() + "/";
    }

    public String appUrl() {
        return "https://quillbox.example/tumblo";
    }

    public boolean isSocialAppInstalled(String app) {
        // Every share lands in the data folder's "shared" folder, whatever the app.
        return app != null && !app.isEmpty();
    }

    public synchronized void scoreChanged(int total, int added) {
        liveScore = total;
    }

    public synchronized int liveScore() {
        return liveScore;
    }

    /** The platform's own screens do not exist on the desktop; they are reported on the console. */
    public void platformScreen(String what) {
        LOG.info("platform screen: " + what);
    }

    // ------------------------------------------------------------------ account

    private int uid() {
        return s.loggedIn ? s.accountUid : s.guestUid;
    }

    private String nickname() {
        return s.loggedIn ? s.accountNickname : "Guest" + String.format("%04d", s.guestUid % 10000);
    }

    private String avatarUrl() {
        return pictures.url(s.loggedIn ? "me_account.png" : "me_guest.png");
    }

    public synchronized boolean isGuest() {
        return !s.loggedIn;
    }

    public synchronized boolean isAccount() {
        return s.loggedIn;
    }

    public synchronized int currentCredit() {
        return s.credit;
    }

    public synchronized String userDetail() {
        return Json.write(Json.obj(
                "achievement", s.bestScore,
                "avatar", avatarUrl(),
                "gender", s.loggedIn ? 1 : 0,
                "uid", uid(),
                "nickname", nickname(),
                "guest", !s.loggedIn,
                "credit", s.credit,
                "won", s.wonChallenges,
                "signature", s.loggedIn ? "Stacking ice since today." : ""));
    }

    /** The login and register screens: the player logs in after the screen's delay. */
    public void showLogin() {
        int token;
        synchronized (this) {
            token = ++loginToken;
        }
        soon(options.uiDelay(), out -> {
            if (token == loginToken) logIn(out);
        });
    }

    public synchronized void hideLogin() {
        loginToken++;
    }

    /** A guest logs in there; the screen then closes. */
    public void showUserCenter() {
        int token;
        synchronized (this) {
            token = ++userCenterToken;
        }
        soon(options.uiDelay(), out -> {
            if (token != userCenterToken) return;
            logIn(out);
            out.send("QBEventCloseUserCenter");
        });
    }

    public synchronized void hideUserCenter() {
        userCenterToken++;
    }

    private void logIn(Outbox out) {
        if (!s.loggedIn) {
            s.loggedIn = true;
            dirty = true;
        }
        seedChallengeHistory(now());
        out.send("QBEventLoginStateChanged", 1);
        out.send("QBEventCreditChanged", s.credit);
    }

    public void logOut() {
        synchronized (this) {
            if (!s.loggedIn) return;
            s.loggedIn = false;
            loginToken++;
        }
        requestSave();
        soon(latency(), out -> {
            out.send("QBEventLoginStateChanged", 0);
            out.send("QBEventCreditChanged", s.credit);
        });
    }

    // ------------------------------------------------------------------ coins and user data

    public void consumeCredit(int id, int amount, String reason) {
        soon(latency(), out -> {
            boolean ok = amount > 0 && s.credit >= amount;
            if (ok) {
                s.credit -= amount;
                dirty = true;
            }
            out.send("QBAsyncConsumeCreditCallback", id, ok,
                    Json.write(Json.obj("credit", s.credit, "consumed", ok ? amount : 0)));
            if (ok) out.send("QBEventCreditChanged", s.credit);
        });
    }

    public void setUserKV(int id, String key, String value) {
        soon(latency(), out -> {
            boolean ok = key != null && !key.isEmpty() && key.length() <= KV_MAX_KEY && value != null
                    && value.length() <= KV_MAX_VALUE
                    && (s.userKV.containsKey(key) || s.userKV.size() < KV_MAX_KEYS);
            if (ok) {
                s.userKV.put(key, value);
                dirty = true;
            }
            out.send("QBAsyncSetUserKVCallback", id, ok, ok ? value : "");
        });
    }

    public void getUserKV(int id, String key) {
        soon(latency(), out -> {
            boolean ok = key != null && !key.isEmpty();
            String v = ok ? s.userKV.getOrDefault(key, "") : "";
            out.send("QBAsyncGetUserKVCallback", id, ok, v);
        });
    }

    public void isUsedFreeRevive(int id) {
        soon(latency(), out -> {
            boolean used = s.reviveUsedDay == ranking.localDay(now());
            out.send("QBAsyncIsUsedFreeReviveCallback", id, true, Json.write(Json.obj("used", used)));
        });
    }

    /** One free revive a day: "revive" says whether this one was granted. */
    public void markFreeReviveUsed(int id) {
        soon(latency(), out -> {
            long today = ranking.localDay(now());
            boolean granted = s.reviveUsedDay != today;
            if (granted) {
                s.reviveUsedDay = today;
                dirty = true;
            }
            out.send("QBAsyncMarkFreeReviveUsedCallback", id, true, Json.write(Json.obj("revive", granted)));
        });
    }

    public void refreshUserBrief(int id) {
        soon(latency(), out -> {
            long now = now();
            out.send("QBAsyncRefreshUserBriefCallback", id, true, Json.write(Json.obj(
                    "credit", s.credit,
                    "hasRankReward", hasRankReward(now),
                    "hasChallengeMSG", hasChallengeMessage(now))));
        });
    }

    // ------------------------------------------------------------------ ranking

    private record Row(int uid, String name, int score, String avatar, int gender, boolean guest, boolean me) {}

    private record Award(long period, int rank, boolean zero, int[] resources) {}

    private void maybeOpenRanking(long now) {
        if (s.rankingOpenedAt == 0 && s.submitted >= options.rankingAfter) {
            s.rankingOpenedAt = Math.max(1, now);
            s.lastWeekSeen = ranking.week(now);
            dirty = true;
        }
    }

    public synchronized boolean isRankingOpened() {
        return s.rankingOpenedAt > 0;
    }

    private List<ServiceState.Opponent> opponents(long week) {
        List<ServiceState.Opponent> list = s.weeks.get(week);
        if (list != null) return list;
        Random r = Rng.of(seed, "week", week);
        int level = Math.max(s.bestScore, 300);
        int[] pool = new int[People.POOL_SIZE];
        for (int i = 0; i < pool.length; i++) pool[i] = i;
        for (int i = pool.length - 1; i > 0; i--) {
            int j = r.nextInt(i + 1);
            int t = pool[i];
            pool[i] = pool[j];
            pool[j] = t;
        }
        list = new ArrayList<>();
        for (int i = 0; i < Ranking.OPPONENTS; i++) {
            int base = (int) (level * Rng.between(r, 0.25, 1.25));
            int growth = (int) (level * Rng.between(r, 0.05, 0.4));
            list.add(new ServiceState.Opponent(People.poolUid(pool[i]), base, growth));
        }
        s.weeks.put(week, list);
        long keepFrom = ranking.week(now()) - 1;
        s.weeks.headMap(Math.min(keepFrom, week)).clear();
        dirty = true;
        return list;
    }

    private int weekScore(long week, long uptoDay) {
        long first = Ranking.firstDayOfWeek(week);
        long last = Math.min(uptoDay, first + 6);
        int best = 0;
        if (last < first) return 0;
        for (int v : s.dayBest.subMap(first, true, last, true).values()) best = Math.max(best, v);
        return best;
    }

    /** The ranking of `week` as it stands at second `t`, best first. */
    private List<Row> rankingAt(long week, long t) {
        long start = ranking.weekStart(week);
        long end = ranking.weekStart(week + 1);
        double share = Math.min(1.0, Math.max(0.0, (t - start) / (double) (end - start)));
        List<Row> rows = new ArrayList<>();
        for (ServiceState.Opponent o : opponents(week)) {
            People.Person p = People.of(seed, o.uid);
            rows.add(new Row(o.uid, p.name, o.base + (int) (o.growth * share), pictures.url(Pictures.avatarName(p.avatar)),
                    p.gender, p.guest, false));
        }
        long day = ranking.localDay(Math.min(t, end - 1));
        rows.add(new Row(uid(), nickname(), weekScore(week, day), avatarUrl(), s.loggedIn ? 1 : 0, !s.loggedIn, true));
        // Equal scores: the player first, then by uid, so the order never wobbles.
        rows.sort(Comparator.comparingInt((Row r) -> -r.score).thenComparing(r -> !r.me).thenComparingInt(r -> r.uid));
        return rows;
    }

    private static int rankOf(List<Row> rows) {
        for (int i = 0; i < rows.size(); i++) if (rows.get(i).me) return i + 1;
        return 0;
    }

    private static List<Object> rowsJson(List<Row> rows) {
        List<Object> list = new ArrayList<>();
        for (int i = 0; i < rows.size(); i++) {
            Row r = rows.get(i);
            list.add(Json.obj("uid", r.uid, "name", r.name, "score", r.score, "rank", i + 1, "avatar", r.avatar,
                    "gender", r.gender, "guest", r.guest));
        }
        return list;
    }

    /** The award of yesterday, not yet taken; null when there is none. */
    private Award pendingDaily(long now) {
        if (s.rankingOpenedAt == 0) return null;
        long today = ranking.localDay(now);
        long day = today - 1;
        long dayEnd = ranking.dayStart(today);
        if (s.claimedDay >= day || s.rankingOpenedAt >= dayEnd) return null;
        boolean zero = s.dayBest.getOrDefault(day, 0) <= 0;
        int rank = rankOf(rankingAt(Ranking.weekOfDay(day), dayEnd - 1));
        return new Award(day, rank, zero, zero ? new int[] {0, 0} : Ranking.dailyAward(rank));
    }

    /** The award of last week, not yet taken; null when there is none or the player did not play. */
    private Award pendingWeekly(long now) {
        if (s.rankingOpenedAt == 0) return null;
        long week = ranking.week(now) - 1;
        long weekEnd = ranking.weekStart(week + 1);
        if (s.claimedWeek >= week || s.rankingOpenedAt >= weekEnd) return null;
        if (weekScore(week, Ranking.firstDayOfWeek(week) + 6) <= 0) return null;
        int rank = rankOf(rankingAt(week, weekEnd - 1));
        return new Award(week, rank, false, Ranking.weeklyAward(rank));
    }

    private boolean hasRankReward(long now) {
        Award d = pendingDaily(now);
        return (d != null && d.resources[0] + d.resources[1] > 0) || pendingWeekly(now) != null;
    }

    public synchronized boolean hasUnclaimedRankingReward() {
        return hasRankReward(now());
    }

    private void claim(Outbox out, Award daily, Award weekly) {
        int coins = 0;
        if (daily != null) {
            s.claimedDay = daily.period;
            coins += daily.resources[0];
        }
        if (weekly != null) {
            s.claimedWeek = weekly.period;
            coins += weekly.resources[0];
        }
        dirty = true;
        if (coins > 0) {
            s.credit += coins;
            out.send("QBEventCreditChanged", s.credit);
        }
    }

    private static Map<String, Object> resources(int[] r) {
        return Json.obj("1100", r[0], "1101", r[1]);
    }

    public void rankList(int id) {
        soon(latency(), out -> {
            long now = now();
            boolean open = s.rankingOpenedAt > 0;
            List<Object> ranks = open ? rowsJson(rankingAt(ranking.week(now), now)) : List.of();
            out.send("QBAsyncRankListCallback", id, true, open,
                    Json.write(Json.obj("timeToWeekly", (int) ranking.secondsToWeekly(now), "ranks", ranks)));
        });
    }

    public void drawRankReward(int id) {
        soon(latency(), out -> {
            long now = now();
            Award daily = pendingDaily(now);
            Award weekly = pendingWeekly(now);
            List<Object> list = new ArrayList<>();
            if (daily != null) list.add(Json.obj("category", 1, "rank", daily.rank, "resources", resources(daily.resources)));
            if (weekly != null) list.add(Json.obj("category", 2, "rank", weekly.rank, "resources", resources(weekly.resources)));
            out.send("QBAsyncDrawRankRewardCallback", id, true, Json.write(list));
            claim(out, daily, weekly);
        });
    }

    public void rankingAward(int id, int rank) {
        soon(latency(), out -> out.send("QBAsyncGetRankingAwardCallback", id, true, Json.write(Json.obj(
                "daily", resources(Ranking.dailyAward(rank)),
                "weekly", resources(Ranking.weeklyAward(rank)),
                "rewardTime", Json.obj("hour", Ranking.DAILY_HOUR, "minute", Ranking.DAILY_MINUTE,
                        "week", Ranking.WEEKLY_WEEKDAY, "day", 1)))));
    }

    /** The second flag says whether a better award exists (false for the first place). */
    public void rankingBetterAward(int id, int rank) {
        soon(latency(), out -> {
            int better = Ranking.betterRank(rank);
            boolean has = better > 0;
            Map<String, Object> text = Json.obj(
                    "daily", Json.obj("ranking", better, "rewards", resources(has ? Ranking.dailyAward(better) : new int[2])),
                    "weekly", Json.obj("ranking", better, "rewards", resources(has ? Ranking.weeklyAward(better) : new int[2])));
            out.send("QBAsyncGetRankingBetterAwardCallback", id, true, has, Json.write(text));
        });
    }

    /** Claims what is due and answers with it and the current ranking. */
    public void takeAwardsAndGetRankingList(int id) {
        soon(latency(), out -> {
            long now = now();
            if (s.rankingOpenedAt == 0) {
                out.send("QBAsyncTakeAwardsAndGetRankingListCallback", id, false, "");
                return;
            }
            Award daily = pendingDaily(now);
            Award weekly = pendingWeekly(now);
            Map<String, Object> weeklyJson = Json.obj();
            if (weekly != null) {
                weeklyJson = Json.obj("rank", weekly.rank, "resources", resources(weekly.resources),
                        "ranking", rowsJson(rankingAt(weekly.period, ranking.weekStart(weekly.period + 1) - 1)));
            }
            Map<String, Object> dailyJson = Json.obj();
            if (daily != null) {
                dailyJson = Json.obj("rank", daily.rank, "isZeroNoAward", daily.zero, "resources", resources(daily.resources));
            }
            List<Row> current = rankingAt(ranking.week(now), now);
            s.lastRank = rankOf(current);
            out.send("QBAsyncTakeAwardsAndGetRankingListCallback", id, true, Json.write(Json.obj(
                    "weekly", weeklyJson,
                    "daily", dailyJson,
                    "timeToWeekly", (int) ranking.secondsToWeekly(now),
                    "ranks", rowsJson(current))));
            claim(out, daily, weekly);
        });
    }

    // ------------------------------------------------------------------ challenges

    private Challenge findChallenge(int id) {
        for (Challenge c : s.challenges) if (c.id == id) return c;
        return null;
    }

    private static int payout(int stake) {
        // The winner takes 90 % of both wagers.
        return stake * 2 * 9 / 10;
    }

    private void push(Outbox out, String type, String data) {
        if (s.pushOn) out.send("QBEventReceivePush", type, data);
    }

    public void inviteChallenge(int id, int target, String manifesto, int stake) {
        soon(latency(), out -> {
            long now = now();
            if (target <= 0 || target == s.guestUid || target == s.accountUid || stake < 0 || stake > s.credit) {
                out.send("QBAsyncIntiveChallengeCallback", id, false, "");
                return;
            }
            People.Person p = People.of(seed, target);
            Challenge c = new Challenge();
            c.id = s.nextChallengeId++;
            c.challenger = true;
            c.target = target;
            c.nickname = p.name;
            c.icon = pictures.url(Pictures.avatarName(p.avatar));
            c.stake = stake;
            String m = manifesto == null ? "" : manifesto;
            c.manifesto = m.length() > MANIFESTO_MAX ? m.substring(0, MANIFESTO_MAX) : m;
            c.createdAt = now;
            c.gameid = GAME_ID;
            s.challenges.add(c);
            s.credit -= stake;
            s.pendingScoreChallenge = c.id;
            pruneChallenges();
            dirty = true;
            out.send("QBAsyncIntiveChallengeCallback", id, true, Json.write(Json.obj(
                    "challengeId", c.id, "credit", s.credit, "remainingTime", (int) Challenge.LIMIT_SECONDS)));
            if (stake > 0) out.send("QBEventCreditChanged", s.credit);
        });
    }

    /** Accepting a received challenge pays its stake; the next score decides it. */
    public void acceptChallenge(int id, int challengeId) {
        soon(latency(), out -> {
            long now = now();
            Challenge c = findChallenge(challengeId);
            if (c == null || c.challenger || c.accepted || c.remainingSeconds(now) <= 0 || s.credit < c.stake) {
                out.send("QBAsyncAcceptChallengeCallback", id, false, "");
                return;
            }
            c.accepted = true;
            c.unseen = false;
            s.credit -= c.stake;
            s.pendingScoreChallenge = c.id;
            dirty = true;
            out.send("QBAsyncAcceptChallengeCallback", id, true, Json.write(Json.obj(
                    "credit", s.credit, "remainingTime", (int) c.remainingSeconds(now))));
            if (c.stake > 0) out.send("QBEventCreditChanged", s.credit);
        });
    }

    /**
     * A score either belongs to the challenge just sent or accepted, or counts for the ranking.
     * The extra int of the answer is the player's rank (0 while the ranking is closed).
     */
    public void submitScore(int id, int score) {
        soon(latency(), out -> {
            long now = now();
            if (score < 0) {
                out.send("QBAsyncSubmitScoreCallback", id, false, "", 0);
                return;
            }
            long today = ranking.localDay(now);
            s.bestScore = Math.max(s.bestScore, score);
            s.dayBest.merge(today, score, Math::max);
            s.dayBest.headMap(today - 21).clear();
            dirty = true;
            Challenge c = findChallenge(s.pendingScoreChallenge);
            s.pendingScoreChallenge = 0;
            Map<String, Object> answer;
            if (c != null && c.status == Challenge.RUNNING && !c.scored && (c.challenger || c.accepted)) {
                c.scored = true;
                c.oneselfScore = score;
                boolean win = false;
                if (c.challenger) {
                    if (options.answerDelaySeconds != null) {
                        // Scripted runs: the opponent surely answers, when the run expects it.
                        c.answerAt = now + options.answerDelaySeconds;
                    } else {
                        Random r = Rng.of(seed, "answer", c.id);
                        double chance = People.of(seed, c.target).guest ? 0.4 : 0.8;
                        boolean answers = r.nextDouble() < chance;
                        c.answerAt = answers ? now + (long) Rng.between(r, ANSWER_MIN_SECONDS, ANSWER_MAX_SECONDS) : 0;
                    }
                } else {
                    // The challenger's score is known: the upload decides at once.
                    win = score > c.targetScore;
                    finish(out, c, win);
                    c.unseen = false;
                }
                answer = Json.obj("win", win, "credit", s.credit, "stake", c.stake, "challengeId", c.id);
            } else {
                s.submitted++;
                maybeOpenRanking(now);
                answer = Json.obj("win", false, "credit", s.credit, "stake", 0, "challengeId", 0);
            }
            int rank = s.rankingOpenedAt > 0 ? rankOf(rankingAt(ranking.week(now), now)) : 0;
            out.send("QBAsyncSubmitScoreCallback", id, true, Json.write(answer), rank);
        });
    }

    private void finish(Outbox out, Challenge c, boolean win) {
        c.status = win ? Challenge.WON : Challenge.LOST;
        c.unseen = true;
        if (win) {
            s.wonChallenges++;
            if (c.stake > 0) {
                s.credit += payout(c.stake);
                out.send("QBEventCreditChanged", s.credit);
            }
        }
        dirty = true;
    }

    public void challengeRecordList(int id) {
        soon(latency(), out -> {
            long now = now();
            List<Challenge> sorted = new ArrayList<>(s.challenges);
            sorted.sort(Comparator.comparingLong((Challenge c) -> -c.createdAt).thenComparingInt(c -> -c.id));
            List<Object> list = new ArrayList<>();
            for (Challenge c : sorted) {
                list.add(c.toAnswer(now));
                if (c.unseen) {
                    c.unseen = false;
                    dirty = true;
                }
            }
            out.send("QBAsyncGetChallengeRecordListCallback", id, true, Json.write(list));
        });
    }

    public void challengeRecord(int id, int challengeId) {
        soon(latency(), out -> {
            Challenge c = findChallenge(challengeId);
            if (c == null) {
                out.send("QBAsyncGetChallengeRecordCallback", id, false, "");
                return;
            }
            if (c.unseen) {
                c.unseen = false;
                dirty = true;
            }
            out.send("QBAsyncGetChallengeRecordCallback", id, true, Json.write(c.toAnswer(now())));
        });
    }

    /** Non-guests of the pool without a running challenge from the player, a new choice every hour. */
    public void recommendedTargets(int id) {
        soon(latency(), out -> {
            long now = now();
            Set<Integer> busy = new HashSet<>();
            for (Challenge c : s.challenges) if (c.challenger && c.status == Challenge.RUNNING) busy.add(c.target);
            Random r = Rng.of(seed, "recommend", Math.floorDiv(now, 3600));
            List<Object> list = new ArrayList<>();
            Set<Integer> taken = new HashSet<>();
            for (int tries = 0; tries < 100 && list.size() < 4; tries++) {
                int uid = People.poolUid(r.nextInt(People.POOL_SIZE));
                People.Person p = People.of(seed, uid);
                if (p.guest || busy.contains(uid) || !taken.add(uid)) continue;
                list.add(Json.obj("uid", uid, "nickname", p.name, "avatar", pictures.url(Pictures.avatarName(p.avatar))));
            }
            out.send("QBAsyncGetRecommendedTargetsCallback", id, true, Json.write(list));
        });
    }

    /** Received challenges waiting for the player's answer. */
    public synchronized int battleStatus() {
        long now = now();
        int n = 0;
        for (Challenge c : s.challenges) if (!c.challenger && !c.accepted && c.remainingSeconds(now) > 0) n++;
        return n;
    }

    private boolean hasChallengeMessage(long now) {
        for (Challenge c : s.challenges) {
            if (c.unseen) return true;
            if (!c.challenger && !c.accepted && c.remainingSeconds(now) > 0) return true;
        }
        return false;
    }

    private void pruneChallenges() {
        while (s.challenges.size() > MAX_CHALLENGES) {
            int oldest = -1;
            for (int i = 0; i < s.challenges.size(); i++) {
                Challenge c = s.challenges.get(i);
                if (c.status == Challenge.RUNNING) continue;
                if (oldest < 0 || c.createdAt < s.challenges.get(oldest).createdAt) oldest = i;
            }
            if (oldest < 0) return;
            s.challenges.remove(oldest);
        }
    }

    /** Opponents answer, challenges run out, new ones arrive, the week turns; under the lock. */
    private void catchUp(Outbox out, long now) {
        for (Challenge c : s.challenges) {
            if (c.status != Challenge.RUNNING) continue;
            long deadline = c.createdAt + Challenge.LIMIT_SECONDS;
            if (c.challenger && c.scored && c.answerAt > 0 && c.answerAt <= now && c.answerAt < deadline) {
                Random r = Rng.of(seed, "answerScore", c.id);
                c.targetScore = c.oneselfScore > 0 ? (int) (c.oneselfScore * Rng.between(r, 0.6, 1.4))
                        : 100 + r.nextInt(900);
                // A tie goes to the challenger, whose score was there first.
                finish(out, c, c.oneselfScore >= c.targetScore);
                push(out, "challenge", Integer.toString(c.id));
            } else if (now >= deadline) {
                if (c.challenger) {
                    c.status = Challenge.TIMED_OUT;
                    if (c.stake > 0) {
                        s.credit += c.stake;
                        out.send("QBEventCreditChanged", s.credit);
                    }
                    push(out, "challenge", Integer.toString(c.id));
                } else {
                    // Accepted but no score came: lost; never accepted: simply out of time.
                    c.status = c.accepted ? Challenge.LOST : Challenge.TIMED_OUT;
                }
                c.unseen = true;
                if (s.pendingScoreChallenge == c.id) s.pendingScoreChallenge = 0;
                dirty = true;
            }
        }
        receiveChallenges(out, now);
        watchRanking(out, now);
    }

    /** Each finished slot of three hours may bring one challenge from a simulated player. */
    private void receiveChallenges(Outbox out, long now) {
        long slot = Math.floorDiv(now, INCOMING_SLOT_SECONDS);
        if (s.lastIncomingSlot >= slot - 1) return;
        // After a long absence only the last day's slots count.
        long from = Math.max(s.lastIncomingSlot + 1, slot - 8);
        Challenge newest = null;
        for (long sl = from; sl < slot; sl++) {
            Random r = Rng.of(seed, "incoming", sl);
            if (s.submitted == 0 || r.nextDouble() >= 0.35) continue;
            long created = sl * INCOMING_SLOT_SECONDS + (long) (r.nextDouble() * INCOMING_SLOT_SECONDS);
            if (now - created >= Challenge.LIMIT_SECONDS) continue;
            Challenge c = incomingChallenge(r, created);
            if (c != null) newest = c;
        }
        s.lastIncomingSlot = slot - 1;
        dirty = true;
        if (newest != null) push(out, "challenge", Integer.toString(newest.id));
    }

    private Challenge incomingChallenge(Random r, long created) {
        long now = now();
        int running = 0;
        for (Challenge c : s.challenges) if (!c.challenger && c.remainingSeconds(now) > 0) running++;
        if (running >= MAX_RUNNING_RECEIVED) return null;
        People.Person p = randomPlayer(r);
        if (p == null) return null;
        int level = Math.max(s.bestScore, 300);
        Challenge c = new Challenge();
        c.id = s.nextChallengeId++;
        c.challenger = false;
        c.target = p.uid;
        c.nickname = p.name;
        c.icon = pictures.url(Pictures.avatarName(p.avatar));
        c.stake = r.nextBoolean() ? 0 : 20;
        c.manifesto = MANIFESTOS[r.nextInt(MANIFESTOS.length)];
        c.createdAt = created;
        c.targetScore = (int) (level * Rng.between(r, 0.5, 1.3));
        c.gameid = GAME_ID;
        c.unseen = true;
        s.challenges.add(c);
        pruneChallenges();
        return c;
    }

    // {sent by the player (1) or received (0), status, hours ago, stake}
    private static final int[][] HISTORY = {
        {1, Challenge.RUNNING, 1, 0},
        {1, Challenge.WON, 5, 20},
        {1, Challenge.LOST, 20, 10},
        {1, Challenge.TIMED_OUT, 30, 20},
        {0, Challenge.RUNNING, 2, 20},
        {0, Challenge.WON, 9, 0},
        {0, Challenge.LOST, 26, 20},
        {0, Challenge.TIMED_OUT, 40, 10},
    };

    /**
     * An account does not start with an empty challenge mail: at its first login the record list
     * gets the challenges of its last two days, sent and received, running, won, lost and out of
     * time. They are history, so no coins move for them; the running invitation (no wager) is
     * answered by its opponent a few minutes later, with the usual push, and the running received
     * one waits for the player. Each opponent appears once; everything follows from the seed.
     */
    private void seedChallengeHistory(long now) {
        if (s.historySeeded) return;
        s.historySeeded = true;
        dirty = true;
        Random r = Rng.of(seed, "history");
        int level = Math.max(s.bestScore, 300);
        Set<Integer> used = new HashSet<>();
        for (int[] h : HISTORY) {
            People.Person p = null;
            for (int tries = 0; tries < 10 && p == null; tries++) {
                People.Person q = randomPlayer(r);
                if (q != null && used.add(q.uid)) p = q;
            }
            if (p == null) continue;
            Challenge c = new Challenge();
            c.id = s.nextChallengeId++;
            c.challenger = h[0] == 1;
            c.target = p.uid;
            c.nickname = p.name;
            c.icon = pictures.url(Pictures.avatarName(p.avatar));
            c.stake = h[3];
            c.manifesto = MANIFESTOS[r.nextInt(MANIFESTOS.length)];
            c.createdAt = now - h[2] * 3600L - r.nextInt(1800);
            c.gameid = GAME_ID;
            c.status = h[1];
            int mine = (int) (level * Rng.between(r, 0.6, 1.2));
            int theirs = (int) (level * Rng.between(r, 0.5, 1.3));
            if (c.status == Challenge.WON) {
                c.oneselfScore = mine;
                c.targetScore = (int) (mine * Rng.between(r, 0.5, 0.95));
                s.wonChallenges++;
            } else if (c.status == Challenge.LOST) {
                c.oneselfScore = mine;
                c.targetScore = (int) (mine * Rng.between(r, 1.05, 1.5)) + 1;
            } else if (c.challenger) {
                // Running or out of time: the player's score went with the invitation.
                c.oneselfScore = mine;
            } else {
                // A received one never accepted: only the challenger's score is known.
                c.targetScore = theirs;
            }
            c.scored = c.challenger || c.status == Challenge.WON || c.status == Challenge.LOST;
            c.accepted = !c.challenger && c.scored;
            if (c.challenger && c.status == Challenge.RUNNING) {
                c.answerAt = now + (long) Rng.between(r, 90, 600);
            }
            // The newest outcome is news; the rest was seen before.
            c.unseen = c.status == Challenge.WON && c.challenger;
            s.challenges.add(c);
        }
        pruneChallenges();
    }

    /** A simulated player who can be challenged (not a guest); null if the draws find none. */
    private People.Person randomPlayer(Random r) {
        for (int tries = 0; tries < 20; tries++) {
            People.Person q = People.of(seed, People.poolUid(r.nextInt(People.POOL_SIZE)));
            if (!q.guest) return q;
        }
        return null;
    }

    /** "top" pushes: a new week's ranking, or an opponent passing the player. */
    private void watchRanking(Outbox out, long now) {
        if (s.rankingOpenedAt == 0) return;
        long week = ranking.week(now);
        if (week > s.lastWeekSeen) {
            boolean first = s.lastWeekSeen < 0;
            s.lastWeekSeen = week;
            s.lastRank = 0;
            dirty = true;
            if (!first) push(out, "top", "");
            return;
        }
        if (weekScore(week, ranking.localDay(now)) <= 0) return;
        int rank = rankOf(rankingAt(week, now));
        if (s.lastRank > 0 && rank > s.lastRank) push(out, "top", Integer.toString(rank));
        if (rank != s.lastRank) {
            s.lastRank = rank;
            dirty = true;
        }
    }

    // ------------------------------------------------------------------ other users, time, games, ads

    public void otherUserInfo(int id, int uid) {
        soon(latency(), out -> {
            if (uid <= 0) {
                out.send("QBAsyncOtherUserInfoCallBack", id, false, "");
                return;
            }
            List<Object> games = new ArrayList<>();
            String text;
            if (uid == uid()) {
                games.add(game(GAME_ID, "Tumblo", pictures.url("me_account.png"), true, s.rankingOpenedAt > 0));
                text = Json.write(Json.obj("avatar", avatarUrl(), "games", games, "gender", s.loggedIn ? 1 : 0,
                        "name", nickname(), "uid", uid, "won", s.wonChallenges));
            } else {
                People.Person p = People.of(seed, uid);
                Random r = Rng.of(seed, "games", uid);
                games.add(game(GAME_ID, "Tumblo", pictures.url("me_account.png"), true, r.nextBoolean()));
                for (int g = 0; g < GAMES.length; g++) {
                    if (r.nextInt(3) == 0) {
                        games.add(game(Integer.parseInt(GAMES[g][0]), gameText(g, 1), pictures.url(Pictures.gameIconName(g + 1)),
                                r.nextBoolean(), r.nextBoolean()));
                    }
                }
                text = Json.write(Json.obj("avatar", pictures.url(Pictures.avatarName(p.avatar)), "games", games,
                        "gender", p.gender, "name", p.name, "uid", uid, "won", p.won));
            }
            out.send("QBAsyncOtherUserInfoCallBack", id, true, text);
        });
    }

    private static Map<String, Object> game(int gameId, String name, String icon, boolean played, boolean ranked) {
        return Json.obj("gameId", gameId, "icon", icon, "name", name, "played", played, "ranked", ranked);
    }

    /** field 1: name, 3: description, in the platform's language. */
    private String gameText(int game, int field) {
        boolean chinese = options.language.toLowerCase(Locale.ROOT).contains("zh");
        return GAMES[game][chinese ? field + 1 : field];
    }

    public void remoteTime(int id) {
        soon(latency(), out -> out.send("QBAsyncGetRemoteTimeCallback", id, true,
                Json.write(Json.obj("ts", (int) now(), "delay", (int) latency()))));
    }

    public void recommendGameList(int id, int count) {
        soon(latency(), out -> {
            int n = count <= 0 ? GAMES.length : Math.min(count, GAMES.length);
            List<Object> list = new ArrayList<>();
            for (int g = 0; g < n; g++) {
                list.add(Json.obj("gameid", Integer.parseInt(GAMES[g][0]), "icon", pictures.url(Pictures.gameIconName(g + 1)),
                        "name", gameText(g, 1), "url", "https://quillbox.example/games/" + GAMES[g][0]));
            }
            out.send("QBAsyncGetRecommendGameListCallback", id, true, Json.write(list));
        });
    }

    /** Ad positions "game1" (two games) and "platform1" (a platform picture and two games). */
    public void ad(int id, String slot) {
        soon(latency(), out -> {
            if (!"game1".equals(slot) && !"platform1".equals(slot)) {
                out.send("QBAsyncGetADCallback", id, false, "");
                return;
            }
            int first = adCount++ % GAMES.length;
            List<Object> games = new ArrayList<>();
            for (int k = 0; k < 2; k++) {
                int g = (first + k) % GAMES.length;
                games.add(Json.obj("gameid", Integer.parseInt(GAMES[g][0]), "name", gameText(g, 1),
                        "icon", pictures.url(Pictures.gameIconName(g + 1)), "description", gameText(g, 3),
                        "picture", pictures.url(Pictures.gamePictureName(g + 1))));
            }
            List<Object> platforms = "platform1".equals(slot)
                    ? List.of(Json.obj("picture", pictures.url("platform.png"))) : List.of();
            out.send("QBAsyncGetADCallback", id, true, Json.write(Json.obj("platforms", platforms, "games", games)));
        });
    }

    /** Fetches the picture into the cache; answers with its path and the address as given. */
    public void loadUrlImage(int id, String address) {
        String a = address == null ? "" : address;
        dispatcher.post(latency(), () -> fetcher.fetch(a, path -> {
            String local = path == null ? "" : path.toString();
            Runnable answer = () -> dispatcher.deliver("QBAsyncLoadURLImageCallback", id, path != null, local, a);
            if (dispatcher.onWorker()) answer.run();
            else dispatcher.post(0, answer);
        }));
    }

    // ------------------------------------------------------------------ player search

    /** The platform's player search: it finds a simulated player and the player challenges them. */
    public void showLbs(int mode) {
        int token;
        synchronized (this) {
            token = ++lbsToken;
        }
        soon(options.uiDelay(), out -> {
            if (token != lbsToken) return;
            People.Person p = randomPlayer(Rng.of(seed, "lbs", lbsCount++));
            if (p == null) return;
            out.send("QBEventShakeFindUser", Json.write(Json.obj("uid", p.uid, "nickname", p.name,
                    "avatar", pictures.url(Pictures.avatarName(p.avatar)))));
            out.send("QBEventCloseLBSByChallenge", p.uid);
        });
    }

    public synchronized void hideLbs() {
        lbsToken++;
    }

    // ------------------------------------------------------------------ sharing

    public void shareToSocial(int id, String a, String b, String c) {
        dispatcher.post(latency(), () -> dispatcher.deliver("QBShareToSocialResult", id, shareTexts("social", a, b, c)));
    }

    public void shareToOneSocial(int id, String a, String b, String c, String d) {
        dispatcher.post(latency(), () -> dispatcher.deliver("QBShareToOneSocialCallback", id,
                shareTexts("one-social", a, b, c, d)));
    }

    public void sharePicture(int id, String channel, String path) {
        dispatcher.post(latency(), () -> dispatcher.deliver("QBSharePictureCallback", id, sharePictureFile(channel, path)));
    }

    private int nextShare() {
        synchronized (this) {
            dirty = true;
            return ++s.shareCount;
        }
    }

    /** The texts go into a file; a text naming a picture file brings that picture along. */
    private boolean shareTexts(String kind, String... texts) {
        int n = nextShare();
        List<Object> list = new ArrayList<>();
        for (String t : texts) list.add(t == null ? "" : t);
        try {
            Files.createDirectories(sharedDir);
            ServiceState.write(sharedDir.resolve(String.format("share-%04d.json", n)),
                    Json.write(Json.obj("kind", kind, "texts", list)));
            for (String t : texts) {
                Path p = localFile(t);
                if (p != null && isPicture(p) && Files.size(p) <= SHARE_MAX_BYTES) {
                    Files.copy(p, sharedDir.resolve(String.format("share-%04d-%s", n, safeName(p.getFileName().toString()))),
                            StandardCopyOption.REPLACE_EXISTING);
                }
            }
            return true;
        } catch (IOException e) {
            LOG.warning("sharing failed: " + e.getMessage());
            return false;
        }
    }

    private boolean sharePictureFile(String channel, String path) {
        Path p = localFile(path);
        if (p == null || !isPicture(p)) {
            LOG.warning("sharing: '" + path + "' is not a picture file");
            return false;
        }
        int n = nextShare();
        try {
            if (Files.size(p) > SHARE_MAX_BYTES) throw new IOException("larger than " + SHARE_MAX_BYTES + " bytes");
            Files.createDirectories(sharedDir);
            Path target = sharedDir.resolve(String.format("share-%04d-%s-%s", n, safeName(channel == null ? "" : channel),
                    safeName(p.getFileName().toString())));
            Files.copy(p, target, StandardCopyOption.REPLACE_EXISTING);
            return true;
        } catch (IOException e) {
            LOG.warning("sharing " + p + " failed: " + e.getMessage());
            return false;
        }
    }

    /** A PNG, JPEG or GIF file, by its first bytes. */
    static boolean isPicture(Path p) {
        if (!Files.isRegularFile(p)) return false;
        byte[] head;
        try (java.io.InputStream in = Files.newInputStream(p)) {
            head = in.readNBytes(8);
        } catch (IOException e) {
            return false;
        }
        if (head.length >= 8 && (head[0] & 0xFF) == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return true;
        if (head.length >= 3 && (head[0] & 0xFF) == 0xFF && (head[1] & 0xFF) == 0xD8) return true;
        return head.length >= 6 && head[0] == 'G' && head[1] == 'I' && head[2] == 'F' && head[3] == '8';
    }

    private static Path localFile(String t) {
        if (t == null || t.isEmpty()) return null;
        try {
            if (t.startsWith("file:")) return Path.of(new URI(t));
            if (t.startsWith("/")) return Path.of(t);
        } catch (Exception e) {
            return null;
        }
        return null;
    }

    private static String safeName(String name) {
        String n = name.replaceAll("[^A-Za-z0-9._-]", "_");
        if (n.length() > 80) n = n.substring(n.length() - 80);
        return n.isEmpty() || n.startsWith(".") ? "x" + n : n;
    }

    // ------------------------------------------------------------------ push scheduling

    public synchronized boolean isPushOn() {
        return s.pushOn;
    }

    public void setPushOn(boolean on) {
        synchronized (this) {
            s.pushOn = on;
        }
        requestSave();
    }

    public void cleanAllPush() {
        synchronized (this) {
            s.pushes.clear();
        }
        requestSave();
    }

    public void delayPush(String a, String b, String c) {
        schedule(new ServiceState.ScheduledPush("delay", a == null ? "" : a, List.of(str(a), str(b), str(c))));
    }

    public void repeatedPush(String key, String text, int n, int day, boolean flag, String time) {
        schedule(new ServiceState.ScheduledPush("repeat", key == null ? "" : key,
                List.of(str(key), str(text), n, day, flag, str(time))));
    }

    public void cancelPush(String key) {
        synchronized (this) {
            s.pushes.removeIf(p -> p.key.equals(key));
        }
        requestSave();
    }

    private void schedule(ServiceState.ScheduledPush push) {
        synchronized (this) {
            s.pushes.removeIf(p -> p.key.equals(push.key));
            s.pushes.add(push);
        }
        requestSave();
    }

    private static String str(String v) {
        return v == null ? "" : v;
    }

    /** The scheduled notifications, one line each in the call log's form ("repeat ComeBack ..."). */
    public synchronized List<String> scheduledPushes() {
        List<String> lines = new ArrayList<>();
        for (ServiceState.ScheduledPush p : s.pushes) lines.add(CallLog.format(p.kind, p.args.toArray()));
        return lines;
    }

    // ------------------------------------------------------------------ ad networks

    public AdNetwork yumiBanner() {
        return yumiBanner;
    }

    public AdNetwork yumiInterstitial() {
        return yumiInterstitial;
    }

    public AdNetwork admobBanner() {
        return admobBanner;
    }

    public AdNetwork admobInterstitial() {
        return admobInterstitial;
    }

    public AdNetwork vungleVideo() {
        return vungleVideo;
    }

    public void adInit(AdNetwork n) {
        soon(latency(), out -> {
            n.initialised = true;
            n.loaded = true;
            out.send("ADSEventBack", n.event("OnLoaded"));
        });
    }

    public synchronized boolean adReady(AdNetwork n) {
        return n.loaded;
    }

    /** A banner stays until hidden; an interstitial or a video closes by itself and loads the next. */
    public void adShow(AdNetwork n) {
        soon(latency(), out -> {
            if (!n.loaded) {
                out.send("ADSEventBack", n.event("OnLoadFailed"));
                return;
            }
            if (n.kind == AdNetwork.Kind.BANNER) {
                if (n.showing) return;
                n.showing = true;
                out.send("ADSEventBack", n.event("OnOpened"));
                return;
            }
            if (n.showing) return;
            n.showing = true;
            n.loaded = false;
            out.send("ADSEventBack", n.event("OnOpened"));
            soon(options.uiDelay(), done -> {
                n.showing = false;
                if (n.kind == AdNetwork.Kind.VIDEO) done.send("ADSEventBack", n.event("OnFinished"));
                done.send("ADSEventBack", n.event("OnClosed"));
                soon(latency(), next -> {
                    n.loaded = true;
                    next.send("ADSEventBack", n.event("OnLoaded"));
                });
            });
        });
    }

    public void adHide(AdNetwork n) {
        soon(latency(), out -> {
            if (!n.showing) return;
            n.showing = false;
            out.send("ADSEventBack", n.event("OnClosed"));
        });
    }

    // ------------------------------------------------------------------ control file

    /**
     * Lines written to control.txt in the data folder are read once a second and the file removed:
     * "push TYPE [DATA]", "exit", "mission", "credit N", "login", "logout", "advance SECONDS",
     * "challenge", "invited", "accepted", "closeusercenter", "back" (the device's back key). They
     * trigger what only a real platform or device would start, for manual and scripted runs.
     */
    private void readControlFile() {
        if (!Files.isRegularFile(controlFile)) return;
        List<String> lines;
        try {
            lines = Files.readAllLines(controlFile, StandardCharsets.UTF_8);
            Files.delete(controlFile);
        } catch (IOException e) {
            LOG.warning("the control file " + controlFile + " cannot be read: " + e.getMessage());
            return;
        }
        for (String line : lines) {
            String t = line.trim();
            if (t.isEmpty() || t.startsWith("#")) continue;
            control(t);
        }
    }

    /** One control command (see readControlFile); false, with a log line, when it is not understood. */
    public boolean control(String command) {
        String[] w = command.trim().split("\\s+", 3);
        try {
            switch (w[0]) {
                case "push":
                    if (w.length < 2) break;
                    String data = w.length > 2 ? w[2] : "";
                    soon(0, out -> out.send("QBEventReceivePush", w[1], data));
                    return true;
                case "exit":
                    soon(0, out -> out.send("EventUserExitGame"));
                    return true;
                case "mission":
                    soon(0, out -> out.send("QBEventAcceptMission"));
                    return true;
                case "closeusercenter":
                    soon(0, out -> out.send("QBEventCloseUserCenter"));
                    return true;
                case "back":
                    soon(0, out -> out.send(BACK_KEY));
                    return true;
                case "credit": {
                    if (w.length < 2) break;
                    int n = Integer.parseInt(w[1]);
                    if (n < 0) break;
                    soon(0, out -> {
                        s.credit = n;
                        dirty = true;
                        out.send("QBEventCreditChanged", n);
                    });
                    return true;
                }
                case "login":
                    soon(0, this::logIn);
                    return true;
                case "logout":
                    logOut();
                    return true;
                case "advance": {
                    if (w.length < 2) break;
                    long sec = Long.parseLong(w[1]);
                    if (sec < 0 || sec > 366L * 86400) break;
                    synchronized (this) {
                        clockOffsetMillis += sec * 1000L;
                    }
                    soon(0, out -> {});
                    return true;
                }
                case "challenge":
                    soon(0, out -> {
                        Challenge c = incomingChallenge(Rng.of(seed, "forced", s.nextChallengeId), now());
                        if (c != null) push(out, "challenge", Integer.toString(c.id));
                    });
                    return true;
                case "invited":
                    soon(0, out -> {
                        Challenge c = newest(true);
                        out.send("QBEventDefaultPageInvitedChallenge", c == null ? "" : Json.write(Json.obj(
                                "challengeId", c.id, "credit", s.credit, "remainingTime", (int) c.remainingSeconds(now()))));
                    });
                    return true;
                case "accepted":
                    soon(0, out -> {
                        Challenge c = newest(false);
                        out.send("QBEventDefaultPageAcceptedChallenge", c == null ? "" : Json.write(Json.obj(
                                "credit", s.credit, "remainingTime", (int) c.remainingSeconds(now()))));
                    });
                    return true;
                default:
                    break;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        LOG.warning("control command not understood: '" + command + "'");
        return false;
    }

    private Challenge newest(boolean sent) {
        Challenge best = null;
        for (Challenge c : s.challenges) {
            if (c.challenger != sent || (!sent && !c.accepted)) continue;
            if (best == null || c.createdAt >= best.createdAt) best = c;
        }
        return best;
    }
}
