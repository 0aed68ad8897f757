-- Soft hyphens in a pandoc document, by softhyph-cli:
--
--   pandoc --lua-filter softhyph.lua book.md -o book.html
--
-- The words of the whole document go through softhyph-cli at once, one to a line, and come back
-- with their soft hyphens (U+00AD); code, raw HTML and TeX, URLs and the document's metadata are
-- not words (pandoc keeps them in other elements) and stay as they are. softhyph-cli must be on
-- PATH, or named in SOFTHYPH_CLI.

local cli = os.getenv("SOFTHYPH_CLI") or "softhyph-cli"

function Pandoc(document)
  local words = {}
  document.blocks:walk({
    Str = function(word)
      words[#words + 1] = word.text
    end,
  })
  if #words == 0 then
    return nil
  end
  -- softhyph-cli gives a text back line for line: a word stays on its line.
  local hyphenated = pandoc.pipe(cli, {}, table.concat(words, "\n") .. "\n")
  local lines = {}
  for line in hyphenated:gmatch("([^\n]*)\n") do
    lines[#lines + 1] = line
  end
  if #lines ~= #words then
    error("softhyph-cli gave " .. #lines .. " lines for " .. #words .. " words")
  end
  local next = 0
  document.blocks = document.blocks:walk({
    Str = function(word)
      next = next + 1
      return pandoc.Str(lines[next])
    end,
  })
  return document
end
