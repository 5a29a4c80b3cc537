/* Created by Sarnaby: search data */
sarnabySearchData(`/	 extension	
hash%23tag.htm	#tag	g7	11svow
quote%22d.htm	"Quoted"	as	11stgu
`);
