#pragma once

#include "server_clock.h"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace orvo::server {

/// @brief Short-lived entries by key, bounded in total and per address block, where every operation costs O(1).
///
/// Entries of one table share a lifetime, so the order of insertion is the order of expiry: dropping what has
/// expired only ever looks at the oldest entries. When a block, or the whole table, is full, its oldest entry makes
/// room: a flood from one block replaces that block's own entries, and no one is ever refused. Not thread-safe.
template <typename Value> class ExpiringEntries {
public:
    ExpiringEntries(std::size_t capacity, std::size_t capacityPerBlock)
        : m_capacity(capacity)
        , m_capacityPerBlock(capacityPerBlock)
    {
    }

    /// Stores the value under the key (replacing an earlier entry of that key) as the newest entry of the block.
    Value& put(const std::string& key, const std::string& block, TimePoint expiresAt, Value value)
    {
        erase(key);
        for (auto found = m_byBlock.find(block); found != m_byBlock.end() && found->second.size() >= m_capacityPerBlock;
             found = m_byBlock.find(block))
            remove(found->second.front());
        while (!m_order.empty() && m_order.size() >= m_capacity)
            remove(m_order.begin());
        auto& entries = m_byBlock[block];
        m_order.push_back(Node { key, block, expiresAt, std::move(value), {} });
        const auto node = std::prev(m_order.end());
        entries.push_back(node);
        node->inBlock = std::prev(entries.end());
        m_byKey.insert_or_assign(key, node);
        return node->value;
    }

    /// The live entry of the key; an expired one is dropped on the way.
    Value* find(const std::string& key, TimePoint now)
    {
        const auto found = m_byKey.find(key);
        if (found == m_byKey.end())
            return nullptr;
        if (now >= found->second->expiresAt) {
            remove(found->second);
            return nullptr;
        }
        return &found->second->value;
    }

    void erase(const std::string& key)
    {
        if (const auto found = m_byKey.find(key); found != m_byKey.end())
            remove(found->second);
    }

    /// Drops at most two expired entries, oldest first. Called once per request, which adds at most one entry, it
    /// keeps pace with the insertions and never walks the table.
    void dropExpired(TimePoint now)
    {
        for (int dropped = 0; dropped < 2 && !m_order.empty() && now >= m_order.front().expiresAt; ++dropped)
            remove(m_order.begin());
    }

    std::size_t size() const { return m_order.size(); }

private:
    struct Node;
    using NodeList = std::list<Node>;
    using BlockList = std::list<typename NodeList::iterator>;
    struct Node {
        std::string key;
        std::string block;
        TimePoint expiresAt;
        Value value;
        typename BlockList::iterator inBlock;
    };

    void remove(typename NodeList::iterator node)
    {
        const auto block = m_byBlock.find(node->block);
        block->second.erase(node->inBlock);
        if (block->second.empty())
            m_byBlock.erase(block);
        m_byKey.erase(node->key);
        m_order.erase(node);
    }

    std::size_t m_capacity;
    std::size_t m_capacityPerBlock;
    NodeList m_order; // oldest first
    std::unordered_map<std::string, typename NodeList::iterator> m_byKey;
    std::unordered_map<std::string, BlockList> m_byBlock;
};

} // namespace orvo::server
