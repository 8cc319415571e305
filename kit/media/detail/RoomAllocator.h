// RoomAllocator: the allocator of a vector that grows without writing its new
// elements, for room that is filled at once by whoever asked for it (a
// resampler writing the next frame's samples): a plain vector would clear
// every new element first, a pass over memory about to be written anyway.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kit::media_detail {

template <typename T>
struct RoomAllocator : std::allocator<T> {
    RoomAllocator() = default;
    template <typename U>
    RoomAllocator(const RoomAllocator<U>&) noexcept { }
    // Made without a value: left as the memory came.
    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

} // namespace kit::media_detail
