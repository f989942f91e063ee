// A small owning list: clearing it frees every item.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class TObjectList {
 public:
  void Add(std::unique_ptr<T> Item) { FItems.push_back(std::move(Item)); }
  size_t Count() const { return FItems.size(); }
  T* Items(size_t Index) const { return Index < FItems.size() ? FItems[Index].get() : nullptr; }
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<T>> FItems;
};
