#pragma once
// Weak handles for anything that can be called later (a reply, an HTTP answer, a delay, a tween,
// a signal). A handle is dead once its object was destroyed by the tree, even while a protector
// still holds a strong reference for the duration of a call.

#include <memory>

namespace engine {

// Implemented by GameObject and Component: true once the tree has destroyed the object.
class Destroyable {
public:
    virtual ~Destroyable() = default;
    bool IsDestroyed() const { return _destroyed; }

protected:
    bool _destroyed = false;
    friend class GameObject;
    friend class Engine;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(const std::shared_ptr<T>& strong) : _ptr(strong) {}
    template <class U>
    Weak(const Weak<U>& other) : _ptr(other.Lock()) {}
    // From a raw pointer to an object that derives from enable_shared_from_this.
    explicit Weak(T* raw) {
        if (raw)
            _ptr = std::static_pointer_cast<T>(raw->SharedFromBase());
    }

    // Null when the object is gone or destroyed.
    std::shared_ptr<T> Lock() const {
        auto strong = _ptr.lock();
        if (strong && strong->IsDestroyed())
            return nullptr;
        return strong;
    }
    T* Get() const { return Lock().get(); }
    bool Alive() const { return Lock() != nullptr; }
    explicit operator bool() const { return Alive(); }
    void Reset() { _ptr.reset(); }

private:
    std::weak_ptr<T> _ptr;
};

}  // namespace engine
