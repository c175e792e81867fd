package com.quillbox.Tumblo.sim;

import java.util.ArrayList;
import java.util.List;

/** Messages produced under the service's lock, handed to the game after it is released. */
final class Outbox {
    final List<Object[]> items = new ArrayList<>();

    void send(String callback, Object... args) {
        Object[] item = new Object[args.length + 1];
        item[0] = callback;
        System.arraycopy(args, 0, item, 1, args.length);
        items.add(item);
    }
}
