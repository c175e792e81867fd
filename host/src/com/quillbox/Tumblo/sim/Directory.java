package com.quillbox.Tumblo.sim;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Random;

/** Other users' profiles, the server time, the maker's other games and the in-house ad positions. */
final class Directory extends ServiceSection {
    // {game id, English name, Chinese name, English description, Chinese description}
    private static final String[][] GAMES = {
        {"2001", "Snowball Run", "雪球快跑", "Roll downhill and grow.", "一路滚下山，越滚越大。"},
        {"2002", "Pengu Pop", "企鹅泡泡", "Pop bubbles with a penguin.", "和小企鹅一起戳泡泡。"},
        {"2003", "Ice Fisher", "冰洞钓鱼", "Fish through the ice.", "在冰面上凿洞钓鱼。"},
        {"2004", "Glacier Golf", "冰川高尔夫", "Golf on sliding ice.", "在滑溜溜的冰上打球。"},
    };

    private int adCount;

    Directory(ServiceCore core) {
        super(core);
    }

    public void otherUserInfo(int id, int uid) {
        soon(latency(), out -> {
            if (uid <= 0) {
                out.send("QBAsyncOtherUserInfoCallBack", id, false, "");
                return;
            }
            List<Object> games = new ArrayList<>();
            String text;
            if (uid == uid()) {
                games.add(game(PlatformService.GAME_ID, "Tumblo", pictures.url("me_account.png"), true, s.rankingOpenedAt > 0));
                text = Json.write(Json.obj("avatar", avatarUrl(), "games", games, "gender", s.loggedIn ? 1 : 0,
                        "name", nickname(), "uid", uid, "won", s.wonChallenges));
            } else {
                People.Person p = People.of(seed, uid);
                Random r = Rng.of(seed, "games", uid);
                games.add(game(PlatformService.GAME_ID, "Tumblo", pictures.url("me_account.png"), true, r.nextBoolean()));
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
        dispatcher.post(latency(), () -> core.fetcher.fetch(a, path -> {
            String local = path == null ? "" : path.toString();
            Runnable answer = () -> dispatcher.deliver("QBAsyncLoadURLImageCallback", id, path != null, local, a);
            if (dispatcher.onWorker()) answer.run();
            else dispatcher.post(0, answer);
        }));
    }
}
