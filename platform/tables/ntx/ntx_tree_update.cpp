#include "platform/tables/ntx/ntx_file_internal.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/tables/ntx/change_log.h"

// Inserting and erasing entries.
//
// The tree is a B-tree whose pages all hold entries: an inner page's entry i
// sits between the subtrees of its left pages i and i + 1. Every page but the
// root holds between half and max entries, all leaves are at one depth.

namespace tables::ntx {

using namespace ntx::format;

Status NtxFile::insert(std::string_view key, uint32_t recno) { return update(true, key, recno); }
Status NtxFile::erase(std::string_view key, uint32_t recno) { return update(false, key, recno); }

Status NtxFile::update(bool is_insert, std::string_view key, uint32_t recno) {
  std::string name = base_name(file_path_);
  if (fd_ < 0) return Status::invalid("", CauseId::IndexNotOpen);
  if (options_.read_only) return Status::invalid(name, CauseId::OpenedReadOnly);
  if (!damage_.ok()) return damaged_status();
  std::string k(key);
  k.resize(static_cast<size_t>(geometry_.key_length), ' ');
  bool on_entry = !path_.empty();

  // An update on its own is a change of one update.
  const bool alone = !holding_;
  if (alone) {
    if (Status st = hold(); !st.ok()) return st;
  }
  trim_cache();
  error_ = Status();
  dirty_.clear();
  const uint64_t old_end = file_end_;
  // Pages of this held change's earlier updates, not written yet.
  const bool earlier_pending = header_due_;
  // The header as the update found it (an earlier update of a held change
  // may not have written its own yet).
  char before[kChangeLogEnd];
  std::memcpy(before, header_, sizeof before);
  Status s = is_insert ? insert_entry(k, recno) : erase_entry(k, recno);
  if (s.kind() == Status::Kind::Corruption && damage_.ok()) damage_ = s;
  walk_steps_ = 0;
  if (s.ok() && !dirty_.empty()) s = write_back(old_end, alone);
  if (!s.ok() && !dirty_.empty()) {
    // Pages in memory may be half changed: read everything again. What
    // earlier updates of the held change had not written yet goes with
    // them, so the change ends marked.
    if (earlier_pending) torn_ = true;
    dirty_.clear();
    cache_.clear();
    file_end_ = old_end;
    take_header(before);
  }
  // The cursor finds its entry again while the lock still keeps the pages
  // as they are.
  if (on_entry) {
    bool exact;
    std::string cur = cur_key_;
    locate(cur, cur_recno_, false, exact);
  } else {
    path_.clear();
  }
  set_current();
  if (alone) s.also(release());
  return s;
}

Status NtxFile::insert_entry(const std::string& key, uint32_t recno) {
  bool exact;
  if (unique_ && locate(key, 0, true, exact) && exact) return Status();
  std::vector<Step> path;
  uint32_t offset = root_;
  for (int depth = 0;; ++depth) {
    if (on_path(path, offset)) return loop_at(offset);
    Page* p = depth < kMaxDepth ? page(offset) : nullptr;
    if (!p) return error_.ok() ? Status::corruption(base_name(file_path_), CauseId::TreeTooDeep) : error_;
    PageView v = view(p);
    int lo = 0, hi = v.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = compare(v.key(mid), v.recno(mid), key.data(), recno);
      if (c == 0) return Status();  // there already
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    path.push_back({offset, lo});
    if (v.leaf()) break;
    offset = v.child(lo);
  }
  return insert_up(path, key, recno, 0);
}

// Puts entry (key, recno) at path.back() (page, index); the page that was the
// child at index keeps the entries before it and `right` (0 in a leaf) becomes
// the child after it. A full page splits in two halves and its middle entry
// goes one level up in the same way.
Status NtxFile::insert_up(std::vector<Step>& path, std::string key, uint32_t recno, uint32_t right) {
  const size_t klen = static_cast<size_t>(geometry_.key_length);
  while (true) {
    Step at = path.back();
    path.pop_back();
    Page* p = page(at.page);
    if (!p) return error_;
    PageView v = view(p);
    int n = v.count();
    int i = at.index;
    mark(at.page);
    if (n < geometry_.max_items) {
      v.open_slot(i);
      v.set_recno(i, recno);
      v.set_key(i, key.data());
      v.set_child(i + 1, right);
      return Status();
    }

    // Split: the n + 1 entries and n + 2 children in order.
    std::vector<uint32_t> children, recnos;
    std::string keys;
    keys.reserve((static_cast<size_t>(n) + 1) * klen);
    for (int j = 0; j <= n; ++j) {
      children.push_back(v.child(j));
      if (j == i) {
        recnos.push_back(recno);
        keys.append(key);
        children.push_back(right);
      }
      if (j < n) {
        recnos.push_back(v.recno(j));
        keys.append(v.key(j), klen);
      }
    }
    const int h = n / 2;  // entries kept left; entry h goes up
    uint32_t right_off = allocate_page();
    Page* rp = page(right_off);
    p = page(at.page);
    if (!rp || !p) return error_;
    PageView left(p->bytes, geometry_), rv(rp->bytes, geometry_);
    init_page(p->bytes, geometry_);
    left.set_count(h);
    for (int j = 0; j < h; ++j) {
      left.set_child(j, children[static_cast<size_t>(j)]);
      left.set_recno(j, recnos[static_cast<size_t>(j)]);
      left.set_key(j, keys.data() + static_cast<size_t>(j) * klen);
    }
    left.set_child(h, children[static_cast<size_t>(h)]);
    rv.set_count(n - h);
    for (int j = h + 1; j <= n; ++j) {
      int t = j - h - 1;
      rv.set_child(t, children[static_cast<size_t>(j)]);
      rv.set_recno(t, recnos[static_cast<size_t>(j)]);
      rv.set_key(t, keys.data() + static_cast<size_t>(j) * klen);
    }
    rv.set_child(n - h, children[static_cast<size_t>(n) + 1]);
    mark(right_off);

    key.assign(keys.data() + static_cast<size_t>(h) * klen, klen);
    recno = recnos[static_cast<size_t>(h)];
    right = right_off;
    if (path.empty()) {
      // The root split: a new root above the two halves.
      uint32_t root_off = allocate_page();
      Page* r = page(root_off);
      if (!r) return error_;
      PageView nr(r->bytes, geometry_);
      nr.set_count(1);
      nr.set_child(0, at.page);
      nr.set_recno(0, recno);
      nr.set_key(0, key.data());
      nr.set_child(1, right);
      mark(root_off);
      root_ = root_off;
      return Status();
    }
  }
}

Status NtxFile::erase_entry(const std::string& key, uint32_t recno) {
  std::string name = base_name(file_path_);
  std::vector<Step> path;
  uint32_t offset = root_;
  int found = -1;
  for (int depth = 0;; ++depth) {
    if (on_path(path, offset)) return loop_at(offset);
    Page* p = depth < kMaxDepth ? page(offset) : nullptr;
    if (!p) return error_.ok() ? Status::corruption(name, CauseId::TreeTooDeep) : error_;
    PageView v = view(p);
    int lo = 0, hi = v.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (compare(v.key(mid), v.recno(mid), key.data(), recno) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    path.push_back({offset, lo});
    if (lo < v.count() && compare(v.key(lo), v.recno(lo), key.data(), recno) == 0) {
      found = static_cast<int>(path.size()) - 1;
      break;
    }
    if (v.leaf()) break;
    offset = v.child(lo);
  }
  if (found < 0) {
    if (unique_) return Status();
    return Status::not_found(name, CauseId::NoEntryForRecord, {{"key", key}, {"recno", recno}});
  }

  Step at = path[static_cast<size_t>(found)];
  PageView v = view(page(at.page));
  mark(at.page);
  if (v.leaf()) {
    v.close_slot(at.index);
  } else {
    // An entry of an inner page gives way to the entry just before it, which
    // sits last in a leaf of its left subtree.
    if (!descend_path(path, v.child(at.index))) return error_;
    Step leaf = path.back();
    PageView lv = view(page(leaf.page));
    v.set_entry(at.index, lv, leaf.index);
    lv.close_slot(leaf.index);
    mark(leaf.page);
  }
  return rebalance(path);
}

// Appends the steps from `offset` down to its rightmost entry.
bool NtxFile::descend_path(std::vector<Step>& path, uint32_t offset) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (on_path(path, offset)) {
      fail(loop_at(offset));
      return false;
    }
    Page* p = page(offset);
    if (!p) return false;
    PageView v = view(p);
    if (v.leaf()) {
      if (v.count() == 0) break;
      path.push_back({offset, v.count() - 1});
      return true;
    }
    path.push_back({offset, v.count()});
    offset = v.child(v.count());
  }
  fail(Status::corruption(base_name(file_path_), CauseId::EmptyOrLoopingSubtree));
  return false;
}

// After an entry left the page at path.back(): every page but the root keeps
// at least half_ entries, by taking one from a sibling that can spare it or
// by merging with a sibling; the parent loses an entry in a merge, so this
// goes on upwards. A root left without entries hands over to its only child.
Status NtxFile::rebalance(std::vector<Step>& path) {
  for (size_t d = path.size() - 1; d > 0; --d) {
    uint32_t node = path[d].page;
    if (view(page(node)).count() >= half_) break;
    uint32_t parent = path[d - 1].page;
    int ci = path[d - 1].index;
    Page* pp = page(parent);
    if (!pp) return error_;
    PageView pv(pp->bytes, geometry_);
    uint32_t left = ci > 0 ? pv.child(ci - 1) : 0;
    uint32_t right = ci < pv.count() ? pv.child(ci + 1) : 0;
    // A sibling that is a page of the path itself (the page, its parent, a
    // page above or below them) is a loop in a damaged tree: nothing moves.
    if (left && on_path(path, left)) return loop_at(left);
    if (right && on_path(path, right)) return loop_at(right);
    Page* lp = left ? page(left) : nullptr;
    Page* rp = right ? page(right) : nullptr;
    Page* np = page(node);
    if ((left && !lp) || (right && !rp) || !np) return error_;
    PageView nv(np->bytes, geometry_);
    mark(parent);
    mark(node);

    if (lp && PageView(lp->bytes, geometry_).count() > half_) {
      // Take the last entry of the left sibling through the parent.
      PageView lv(lp->bytes, geometry_);
      int nl = lv.count();
      nv.open_slot(0);
      nv.set_child(0, lv.child(nl));
      nv.set_entry(0, pv, ci - 1);
      pv.set_entry(ci - 1, lv, nl - 1);
      lv.clear_entry(nl - 1);
      lv.clear_slot(nl);
      lv.set_count(nl - 1);
      mark(left);
      break;
    }
    if (rp && PageView(rp->bytes, geometry_).count() > half_) {
      // Take the first entry of the right sibling through the parent.
      PageView rv(rp->bytes, geometry_);
      int nn = nv.count();
      nv.set_entry(nn, pv, ci);
      nv.set_count(nn + 1);
      nv.set_child(nn + 1, rv.child(0));
      nv.clear_entry(nn + 1);
      pv.set_entry(ci, rv, 0);
      rv.close_slot(0);
      mark(right);
      break;
    }
    // Merge with a sibling: left + separator + right into the left page.
    int s = lp ? ci - 1 : ci;
    uint32_t a_off = lp ? left : node;
    uint32_t b_off = lp ? node : right;
    if (!b_off) break;  // a root with one child cannot happen; leave the tree as it is
    PageView av(page(a_off)->bytes, geometry_);
    PageView bv(page(b_off)->bytes, geometry_);
    int na = av.count(), nb = bv.count();
    if (na + 1 + nb > geometry_.max_items)  // a sibling that was never this full: damage
      return Status::corruption(base_name(file_path_), CauseId::PagesCannotMerge,
                                {{"first", a_off}, {"second", b_off}, {"items", na + 1 + nb}, {"most", geometry_.max_items}});
    av.set_entry(na, pv, s);
    av.copy_slots(na + 1, bv, 0, nb + 1);
    av.set_count(na + 1 + nb);
    pv.close_slot(s);
    pv.set_child(s, a_off);
    mark(a_off);
    free_page(b_off);
  }

  Page* rp = page(root_);
  if (!rp) return error_;
  PageView rv(rp->bytes, geometry_);
  if (rv.count() == 0 && !rv.leaf()) {
    uint32_t old = root_;
    root_ = rv.child(0);
    free_page(old);
  }
  return Status();
}

}  // namespace tables::ntx
