/*
 * Checks the list of integer-sized values that CLockedList keeps for its callers. A table of steps
 * drives a single list through its operations and compares the whole content after each step.
 * Separate tests cover walking by position, removal in the middle, ownership of the stored values,
 * and two threads using the list at once. Throughout, 0 is the answer for "nothing there", and it
 * is also a value that may be stored.
 */
#include "foundation/locked_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// GetNext returns the value at p and moves p on by reference; p turns null after the tail, which
// ends the loop.
std::vector<std::uintptr_t> Contents(const CLockedList& list) {
    std::vector<std::uintptr_t> values;
    for (CLockedList::Position p = list.GetHeadPosition(); p;)
        values.push_back(list.GetNext(p));
    return values;
}

// Head-to-tail walk, tail-to-head removal and the count must tell the same story.
void ExpectConsistent(CLockedList& list, const std::vector<std::uintptr_t>& expected) {
    // Expects exactly these values in this order. GetHead and GetTail give 0 on an empty list,
    // which a stored 0 gives too, so emptiness is checked through GetCount and IsEmpty.
    EXPECT_EQ(Contents(list), expected);
    EXPECT_EQ(list.GetCount(), int(expected.size()));
    EXPECT_EQ(list.IsEmpty(), expected.empty());
    EXPECT_EQ(list.GetHead(), expected.empty() ? 0 : expected.front());
    EXPECT_EQ(list.GetTail(), expected.empty() ? 0 : expected.back());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list.GetAt(int(i)), expected[i]);
}

} // namespace

TEST(LockedList, OperationTable) {
    // The steps share one list, so the state after one step is the starting point of the next;
    // moving or dropping a row changes the rows below it. The lambdas capture nothing, which lets
    // them convert to a plain function pointer.
    struct Step {
        const char* what;
        std::uintptr_t (*run)(CLockedList&);
        std::uintptr_t result;
        std::vector<std::uintptr_t> after;
    };
    // Adding returns the new count, removing returns the value taken, and SetAt returns the old
    // value: SetAt(1, 11) on 5, 10, 20 gives 10. An index out of range gives 0 and changes
    // nothing.
    const Step steps[] = {
        {"RemoveHead on empty", [](CLockedList& l) { return l.RemoveHead(); }, 0, {}},
        {"RemoveTail on empty", [](CLockedList& l) { return l.RemoveTail(); }, 0, {}},
        {"GetAt(0) on empty", [](CLockedList& l) { return l.GetAt(0); }, 0, {}},
        {"AddTail on empty", [](CLockedList& l) { return std::uintptr_t(l.AddTail(10)); }, 1, {10}},
        {"AddHead", [](CLockedList& l) { return std::uintptr_t(l.AddHead(5)); }, 2, {5, 10}},
        {"AddTail", [](CLockedList& l) { return std::uintptr_t(l.AddTail(20)); }, 3, {5, 10, 20}},
        {"GetAt(count)", [](CLockedList& l) { return l.GetAt(3); }, 0, {5, 10, 20}},
        {"GetAt(-1)", [](CLockedList& l) { return l.GetAt(-1); }, 0, {5, 10, 20}},
        {"SetAt(count)", [](CLockedList& l) { return l.SetAt(3, 99); }, 0, {5, 10, 20}},
        {"SetAt(1)", [](CLockedList& l) { return l.SetAt(1, 11); }, 10, {5, 11, 20}},
        {"RemoveHead", [](CLockedList& l) { return l.RemoveHead(); }, 5, {11, 20}},
        {"RemoveTail", [](CLockedList& l) { return l.RemoveTail(); }, 20, {11}},
        {"RemoveTail of the last", [](CLockedList& l) { return l.RemoveTail(); }, 11, {}},
        {"AddHead on empty", [](CLockedList& l) { return std::uintptr_t(l.AddHead(7)); }, 1, {7}},
        {"stored 0", [](CLockedList& l) { return std::uintptr_t(l.AddHead(0)); }, 2, {0, 7}},
        {"RemoveHead of a stored 0", [](CLockedList& l) { return l.RemoveHead(); }, 0, {7}},
        {"RemoveAll",
         [](CLockedList& l) {
             l.RemoveAll();
             return std::uintptr_t(0);
         },
         0,
         {}},
        {"AddTail after RemoveAll",
         [](CLockedList& l) { return std::uintptr_t(l.AddTail(3)); },
         1,
         {3}},
    };
    CLockedList list;
    for (const Step& step : steps) {
        // Names the step in a failure message, also for the checks made inside ExpectConsistent.
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.run(list), step.result);
        ExpectConsistent(list, step.after);
    }
}

TEST(LockedList, IterationEndsWithNone) {
    CLockedList list;
    list.AddTail(1);
    list.AddTail(2);
    CLockedList::Position p = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(p), 1u);
    EXPECT_EQ(list.GetNext(p), 2u);
    EXPECT_EQ(p, nullptr);
    // Stepping on from the end is allowed: it gives 0 and the position stays null.
    EXPECT_EQ(list.GetNext(p), 0u);
    EXPECT_EQ(p, nullptr);
}

TEST(LockedList, RemoveAtUnlinksAnyNode) {
    // Head, middle and tail, since unlinking differs for a node that lacks a neighbour on one
    // side.
    struct Case {
        int index;
        std::vector<std::uintptr_t> after;
    } cases[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}};
    for (const Case& c : cases) {
        CLockedList list;
        for (std::uintptr_t v : {1, 2, 3})
            list.AddTail(v);
        CLockedList::Position p = list.GetHeadPosition();
        // The node at index i holds i+1: for index 1 one step moves p to the node with 2, and
        // RemoveAt returns 2.
        for (int i = 0; i < c.index; ++i)
            list.GetNext(p);
        EXPECT_EQ(list.RemoveAt(p), std::uintptr_t(c.index + 1));
        // RemoveAt clears the caller's position, so it cannot point to the removed node, and a
        // second call gives 0 and removes nothing.
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(list.RemoveAt(p), 0u);
        ExpectConsistent(list, c.after);
    }
}

TEST(LockedList, DestructorLeavesTheValuesAlone) {
    auto owned = std::make_shared<int>(42);
    {
        CLockedList list;
        // The list gets the bare address as a number, twice, so it has no share in the shared_ptr
        // and the count stays 1. A destructor that freed its values would free this one twice, and
        // the read of *owned below would touch freed memory.
        list.AddTail(reinterpret_cast<std::uintptr_t>(owned.get()));
        list.AddTail(reinterpret_cast<std::uintptr_t>(owned.get()));
    }
    EXPECT_EQ(owned.use_count(), 1);
    EXPECT_EQ(*owned, 42);
}

TEST(LockedList, OneThreadAddsWhileAnotherTakesFromTheHead) {
    constexpr std::uintptr_t kCount = 100000;
    CLockedList list;
    std::vector<std::uintptr_t> taken;
    taken.reserve(kCount);
    // RemoveHead answers 0 when the list is empty, so the values start at 1 and a 0 can only mean
    // "try again". The consumer alone touches taken until the join, after which this thread may
    // read it without a lock.
    std::thread consumer([&] {
        while (taken.size() < kCount) {
            if (std::uintptr_t value = list.RemoveHead())
                taken.push_back(value);
            else
                std::this_thread::yield();
        }
    });
    for (std::uintptr_t value = 1; value <= kCount; ++value)
        list.AddTail(value);
    consumer.join();

    ASSERT_EQ(taken.size(), kCount);
    // With one thread adding at the tail and one taking from the head, the values must arrive
    // exactly in order: taken[0] is 1.
    for (std::uintptr_t i = 0; i < kCount; ++i)
        ASSERT_EQ(taken[i], i + 1) << "at " << i;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetCount(), 0);
}
