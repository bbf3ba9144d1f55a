/*
 * Stores a short list in an array inside the object and switches to a heap block when the count
 * passes N. Whether heap_ is set decides which storage is live, and data() makes that choice for
 * the element access. Copies go through Assign and moves through Take, while growth always goes
 * through Grow.
 */
#pragma once
// A vector that keeps its first N elements inside itself and takes heap memory only past them:
// for the short lists a score makes by the ten thousand (the tones of one cell), which then cost
// no allocation each. Elements are trivially copyable values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace notarion {

template <typename T, size_t N>
class InlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "InlineVector holds plain values");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
    InlineVector(const InlineVector& other) { Assign(other.data(), other.size()); }
    InlineVector(InlineVector&& other) noexcept { Take(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) Take(other);
        return *this;
    }
    InlineVector& operator=(std::initializer_list<T> values) {
        Assign(values.begin(), values.size());
        return *this;
    }

    T* data() { return heap_ ? heap_.get() : inline_; }
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return heap_ ? capacity_ : N; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    // Keeps a heap block for reuse; the list does not return to its inline storage.
    void clear() { size_ = 0; }
    void push_back(const T& value) {
        // With N = 4 the fifth element moves the list to a heap block of 8, the ninth to one of
        // 16.
        if (size_ == capacity()) Grow(size_ * 2);
        data()[size_++] = value;
    }
    void reserve(size_t wanted) {
        if (wanted > capacity()) Grow(wanted);
    }

    // Compares the elements only: an inline list equals a heap list with the same values.
    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // Needs wanted to be at least size_. The elements are copied before heap_ is replaced, because
    // data() still has to give the old storage. Pointers and iterators taken earlier become
    // invalid.
    void Grow(size_t wanted) {
        auto bigger = std::make_unique<T[]>(wanted);
        std::copy(data(), data() + size_, bigger.get());
        heap_ = std::move(bigger);
        capacity_ = wanted;
    }
    void Assign(const T* values, size_t count) {
        // Set to zero first, so that a growth in reserve does not copy old elements about to be
        // overwritten.
        size_ = 0;
        reserve(count);
        std::copy(values, values + count, data());
        size_ = count;
    }
    // A heap block changes owner without copying elements; inline elements have to be copied.
    // Either way the other list ends up empty and usable.
    void Take(InlineVector& other) {
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
            size_ = other.size_;
        } else {
            // Without this, data() would keep giving the old block instead of the inline elements
            // copied next.
            heap_.reset();
            std::copy(other.inline_, other.inline_ + other.size_, inline_);
            size_ = other.size_;
        }
        other.size_ = 0;
    }

    std::unique_ptr<T[]> heap_;  // the elements, once there are more than N
    uint32_t size_ = 0;
    // Meaningful only while heap_ is set; capacity() answers N otherwise.
    uint32_t capacity_ = 0;      // of heap_
    T inline_[N] = {};
};

}  // namespace notarion
