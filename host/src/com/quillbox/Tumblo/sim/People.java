package com.quillbox.Tumblo.sim;

import java.util.Random;

/**
 * The simulated players. The pool's users have uids FIRST_UID .. FIRST_UID + POOL_SIZE - 1; any
 * other uid still gets a profile of its own. Everything about a person follows from the seed
 * and the uid, so a name or an avatar never changes between calls or runs.
 */
final class People {
    static final int FIRST_UID = 3_000_001;
    static final int POOL_SIZE = 200;

    private static final String[] FIRST = {
        "Mika", "Tarun", "Lena", "Oskar", "Yuki", "Ravi", "Ines", "Bo", "Nadia", "Felix", "Sana", "Juno",
        "Emil", "Kira", "Luca", "Pia", "Arlo", "Vera", "Nico", "Maya", "Otto", "Lior", "Zoe", "Ivo",
    };
    private static final String[] SECOND = {
        "Frost", "Pebble", "Comet", "Maple", "Drift", "Blink", "Snow", "Pixel", "Echo", "Glacier",
    };
    private static final String[] CHINESE = {
        "小雪", "阿杰", "冰块王", "晴天", "木木", "小鱼儿", "星河", "豆豆", "南风", "一一",
    };

    /** One simulated player. */
    static final class Person {
        final int uid;
        final String name;
        final int avatar;
        final int gender;
        final boolean guest;
        final int won;

        Person(int uid, String name, int avatar, int gender, boolean guest, int won) {
            this.uid = uid;
            this.name = name;
            this.avatar = avatar;
            this.gender = gender;
            this.guest = guest;
            this.won = won;
        }
    }

    private People() {}

    static boolean inPool(int uid) {
        return uid >= FIRST_UID && uid < FIRST_UID + POOL_SIZE;
    }

    static int poolUid(int index) {
        return FIRST_UID + Math.floorMod(index, POOL_SIZE);
    }

    static Person of(long seed, int uid) {
        Random r = Rng.of(seed, "person", uid);
        String name;
        if (r.nextInt(4) == 0) {
            name = CHINESE[r.nextInt(CHINESE.length)] + (r.nextBoolean() ? "" : Integer.toString(r.nextInt(100)));
        } else {
            name = FIRST[r.nextInt(FIRST.length)] + SECOND[r.nextInt(SECOND.length)];
            if (r.nextBoolean()) name += r.nextInt(100);
        }
        int avatar = r.nextInt(Pictures.AVATAR_COUNT);
        int gender = r.nextInt(3);
        // Outside the pool a person is someone the player looked up, never a guest.
        boolean guest = inPool(uid) && r.nextInt(8) == 0;
        int won = r.nextInt(60);
        return new Person(uid, name, avatar, gender, guest, won);
    }
}
