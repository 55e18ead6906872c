#pragma once
// How the busy overlay enters; the icon spins only for DEFAULT.

enum class LoaderTransition {
    DEFAULT = 0,
};
