/*
 * Picks characters one by one with a generator that each thread seeds once and keeps between
 * calls.
 */
#include "Core/RandomText.h"

#include <random>
#include <string_view>

std::string randomAlphanumericText(std::size_t count)
{
    static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator { std::random_device {}() };
    // Both bounds are inclusive, so the last index is 62 - 1 = 61.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(alphabet[pick(generator)]);
    return text;
}
