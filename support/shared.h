#pragma once
// The program's reference-counted pointer: an object pointer and a counter of additional
// owners (0 while one owner holds it). The last release deletes both. Copies are not
// thread-safe: one object and its copies are used by one thread at a time.

#include <utility>

template <class T>
class shared {
  public:
    shared() = default;
    // Takes ownership of object (which may be null).
    explicit shared(T* object) : object_(object), counter_(object ? new int(0) : nullptr) {}
    shared(const shared& other) : object_(other.object_), counter_(other.counter_) {
        if (counter_) ++*counter_;
    }
    shared(shared&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), counter_(std::exchange(other.counter_, nullptr)) {}
    shared& operator=(shared other) noexcept {
        std::swap(object_, other.object_);
        std::swap(counter_, other.counter_);
        return *this;
    }
    ~shared() { Release(); }

    // Drops this reference; deletes object and counter when it was the last.
    void Release() {
        if (counter_) {
            if (*counter_ > 0) {
                --*counter_;
            } else {
                delete counter_;
                delete object_;
            }
        }
        object_ = nullptr;
        counter_ = nullptr;
    }

    T* get() const { return object_; }
    T& operator*() const { return *object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Number of owners besides this one.
    int AdditionalOwners() const { return counter_ ? *counter_ : 0; }

  protected:
    T* object_ = nullptr;
    int* counter_ = nullptr;
};

// The owning form: default construction allocates a new T.
template <class T>
class auto_shared : public shared<T> {
  public:
    auto_shared() : shared<T>(new T()) {}
    explicit auto_shared(T* object) : shared<T>(object) {}
};
