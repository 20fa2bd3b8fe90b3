// Every account's friend list and black list, kept by account id for the server's run (a
// client that logs in again gets the lists it left).
//
// A name is on at most one of an owner's two lists: adding it to the other list moves it
// there, adding it again where it is keeps it in its place. An owner lists at most
// kMaxEntries names in both lists together, and never itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class ListKind : std::uint8_t { kFriend, kBlack };

struct ListedName {
    std::uint32_t accountId = 0;
    std::string name; // as the accounts file spells it
    ListKind kind = ListKind::kFriend;
};

class FriendLists {
public:
    // The client's own limit; the server holds every owner to it as well.
    static constexpr std::size_t kMaxEntries = 60;

    enum class AddResult { kListed, kOwnName, kFull };

    AddResult Add(std::uint32_t owner, const ListedName& listed);
    // False when the owner did not list the account.
    bool Remove(std::uint32_t owner, std::uint32_t accountId);

    // The owner's names, friends and black-listed ones, in the order they were added.
    const std::vector<ListedName>& Of(std::uint32_t owner) const;
    // Whether the owner has black-listed the account.
    bool Blocks(std::uint32_t owner, std::uint32_t accountId) const;
    // The owners that list the account as a friend.
    std::vector<std::uint32_t> FriendsListing(std::uint32_t accountId) const;

private:
    std::map<std::uint32_t, std::vector<ListedName>> lists_;
};
