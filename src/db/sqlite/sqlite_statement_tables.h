// The tables and views a statement names where it reads or writes rows:
// the items of FROM lists (with their joins), and the tables after UPDATE,
// INSERT INTO, DELETE [FROM] and MERGE INTO, at any depth of subqueries.
// Items that are subqueries or table functions are no references; their
// own FROM lists are found in turn.
//
// The embedded engine uses them to resolve Oracle's schema-qualified names
// (the file's owner is the only schema) and to know the types of the columns
// a statement computes with.
#pragma once

#include "db/sql_lexer.h"

#include <string>
#include <vector>

struct TTableRef {
    size_t First = 0;       // token index where the reference begins (its schema when qualified)
    size_t NameToken = 0;   // token index of the object's own name
    std::string Schema;     // folded as Oracle folds names; empty when not given
    std::string Name;       // folded
    std::string Alias;      // folded; empty when none
    bool Written = false;   // the table of INSERT, UPDATE, DELETE or MERGE
    bool Link = false;      // name@link: a database link
};

std::vector<TTableRef> Sql_TableRefs(const std::vector<TSqlToken>& Tokens);

// For each token "(" the index of the ")" that closes it; every other token,
// and a "(" left open, gets Tokens.size().
std::vector<size_t> Sql_MatchingParens(const std::vector<TSqlToken>& Tokens);

// The name a word or quoted name stands for, folded as Oracle folds it
// (unquoted names upper-cased).
std::string Sql_FoldedName(const TSqlToken& Token);
