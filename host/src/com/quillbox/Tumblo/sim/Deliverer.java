package com.quillbox.Tumblo.sim;

/**
 * Where the service's answers and notifications go: the host's native callbacks, by name, with
 * their arguments in order (Integer for int, Boolean for boolean, non-null String).
 */
@FunctionalInterface
public interface Deliverer {
    void deliver(String callback, Object[] args);
}
