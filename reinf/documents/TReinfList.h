#pragma once
// List of a repeatable group of the document model (TnfsCollection, TR2010Collection, ...). New() appends an
// item and returns it; references stay valid while the list grows. Items are owned by the list.

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>

namespace kalvo::reinf {

template <typename T>
class TReinfList {
 public:
  T& New() { return itens_.emplace_back(); }
  std::size_t Count() const { return itens_.size(); }
  bool empty() const { return itens_.empty(); }
  void Clear() { itens_.clear(); }

  // Throws std::out_of_range (Portuguese) for an index past the end.
  T& operator[](std::size_t i) { return verificar(i), itens_[i]; }
  const T& operator[](std::size_t i) const { return verificar(i), itens_[i]; }

  auto begin() { return itens_.begin(); }
  auto end() { return itens_.end(); }
  auto begin() const { return itens_.begin(); }
  auto end() const { return itens_.end(); }

 private:
  void verificar(std::size_t i) const {
    if (i >= itens_.size())
      throw std::out_of_range("Índice " + std::to_string(i) + " fora da lista (" + std::to_string(itens_.size()) +
                              " itens)");
  }
  std::deque<T> itens_;
};

}  // namespace kalvo::reinf
