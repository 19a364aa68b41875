" Opens the story named in g:qkn_probe_in and reports, into g:qkn_probe_out,
" what Vim or Neovim made of it: options, lines and syntax groups; then writes
" it back to a copy and fills a new story, for the test to compare the bytes.
let s:in = json_decode(join(readfile(g:qkn_probe_in), "\n"))
let s:fileencodings = &fileencodings
execute 'edit ' . fnameescape(s:in.story)
let s:out = {'filetype': &filetype, 'fileencoding': &fileencoding,
      \ 'fileformat': &fileformat, 'commentstring': &commentstring,
      \ 'fileencodings_kept': &fileencodings ==# s:fileencodings,
      \ 'lines': getline(1, '$'), 'groups': []}
for [s:line, s:col] in s:in.positions
  call add(s:out.groups, synIDattr(synID(s:line, s:col, 1), 'name'))
endfor
execute 'write! ' . fnameescape(s:in.copy)
execute 'edit ' . fnameescape(s:in.new)
call setline(1, s:in.new_lines)
write
call writefile([json_encode(s:out)], g:qkn_probe_out)
qall!
